/*
 * Builds the status part of JSON answers and names access levels. Codes given as text pass through
 * codeOf and then, like numeric ones, go to support::setStatusObject. setErrorStatus writes the
 * status array itself, because its code may be negative.
 */
#include "plugins/auth/AuthStatus.h"

#include "common/JsonConstants.h"
#include "plugins/support/StatusAnswers.h"
#include "json/Elements.h"

#include <cstdlib>

namespace plugins {
namespace auth {

std::uint64_t codeOf(const char* codeText)
{
    // Reads leading decimal digits: "5057" gives 5057, and null or a text without a number gives
    // 0.
    return codeText == nullptr ? 0 : std::strtoull(codeText, nullptr, 10);
}

json::Object statusObject(std::uint64_t code, const std::string& description)
{
    json::Object status;
    status[constants::JsonConstants::CODE] = json::UInt64(code);
    status[constants::JsonConstants::DESC] = json::String(description);
    return status;
}

void setStatus(json::Object& body, const char* codeText, const std::string& description)
{
    support::setStatusObject(body, codeOf(codeText), description);
}

void setStatus(json::Object& body, std::uint64_t code, const std::string& description)
{
    support::setStatusObject(body, code, description);
}

void setErrorStatus(json::Object& body, int code, const std::string& description)
{
    json::Object status = statusObject(0, description);
    // Replaces the 0 set above. A code of -1 stays a signed number; cast to unsigned it would read
    // 18446744073709551615.
    status[constants::JsonConstants::CODE] =
        code >= 0 ? json::UnknownElement(json::UInt64(static_cast<std::uint64_t>(code)))
                  : json::UnknownElement(json::Number(code));
    json::Array statuses;
    statuses.Insert(status);
    body[constants::JsonConstants::STATUS] = statuses;
}

std::string accessLevelText(utils::System::AccessLevel_ level)
{
    switch (level) {
    case utils::System::UnKnown:
        return "UnKnown";
    case utils::System::READACCESS:
        return "READACCESS";
    case utils::System::FULLACCESS:
        return "FULLACCESS";
    case utils::System::InternalUser:
        return "InternalUser";
    }
    // Reached by a value that none of the cases names.
    return "InValidUser";
}

} // namespace auth
} // namespace plugins
