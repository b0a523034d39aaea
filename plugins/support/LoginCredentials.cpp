#include "plugins/support/LoginCredentials.h"

#include "common/JsonConstants.h"
#include "plugins/support/MemberReads.h"
#include "plugins/support/Reply.h"
#include "utils/System.h"
#include "json/Elements.h"

namespace plugins {
namespace support {

using constants::JsonConstants;

// User and password out-parameters: both read from the one body.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
void readCredentials(const json::Object& request, std::string& user, std::string& password)
{
    const json::String* name = json::find<json::String>(request, JsonConstants::USERNAME);
    const json::String* secret = json::find<json::String>(request, JsonConstants::PASSWORD);
    user = name == nullptr || secret == nullptr ? std::string() : name->Value();
    password = name == nullptr || secret == nullptr ? std::string() : secret->Value();
}

// The entry and its status object: a pair made together just before each call.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
void describeCaseRule(const std::string& type, json::Object& entry, json::Object& status)
{
    entry[JsonConstants::TYPE] = json::String(type);
    entry[JsonConstants::INFO][JsonConstants::IS_USERNAME_CASE_SENSITIVE] =
        json::Boolean(utils::System::get_instance()->iSUserNameCaseSensitive());
    status = Reply::loginKindOffered();
}

} // namespace support
} // namespace plugins
