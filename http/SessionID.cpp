/*
 * Makes an identifier at random or from text, both through the same generator, and masks it for
 * log lines.
 */
#include "http/SessionID.h"

#include "http/LogMask.h"
#include "utils/Logger.h"
#include "utils/RandomGenerator.h"

namespace http {

SessionID::SessionID() : m_id(utils::RandomGenerator::generate())
{
    LOG_FUNCTION_ENTRY();
}

SessionID::SessionID(const std::string& text) : m_id(utils::RandomGenerator::generate(text))
{
    LOG_FUNCTION_ENTRY();
}

std::string SessionID::to_log_string() const
{
    return maskSessionId(m_id);
}

} // namespace http
