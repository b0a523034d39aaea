/*
 * Defines the document model's exception, which passes its message to std::runtime_error.
 */
#include "json/Exception.h"

namespace json {

Exception::Exception(const std::string& message) : std::runtime_error(message) {}

Exception::~Exception() = default;

} // namespace json
