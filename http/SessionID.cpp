#include "http/SessionID.h"

#include "http/LogMask.h"
#include "utils/Logger.h"
#include "utils/RandomGenerator.h"

namespace http {

SessionID::SessionID() : m_id(utils::RandomGenerator::generate())
{
    utils::formatted_log_t(utils::FUNCTION_ENTRY, "http::SessionID::SessionID");
}

SessionID::SessionID(const std::string& text) : m_id(utils::RandomGenerator::generate(text))
{
    utils::formatted_log_t(utils::FUNCTION_ENTRY, "http::SessionID::SessionID");
}

std::string SessionID::to_log_string() const
{
    return maskSessionId(m_id);
}

} // namespace http
