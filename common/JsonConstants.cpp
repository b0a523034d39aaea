/*
 * Defines each listed constant as a pointer to its literal by expanding the shared table.
 */
#include "common/JsonConstants.h"

namespace constants {

#define JSON_CONSTANT(name, text) char const* const JsonConstants::name = text;
#define JSON_CONSTANT_TEXT(name, text) char const* const JsonConstants::name = text;
#include "common/JsonConstantsTable.inc"
#undef JSON_CONSTANT
#undef JSON_CONSTANT_TEXT

} // namespace constants
