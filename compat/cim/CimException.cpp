/*
 * Hands the message to std::runtime_error and keeps kind and code beside it.
 */
#include "compat/cim/CimException.h"

namespace cim {

CimException::CimException(Kind kind, const std::string& message, int code)
    : std::runtime_error(message), m_kind(kind), m_code(code)
{
}

} // namespace cim
