/*
 * Finds an action by name in a parsed alert document and copies it out with its password either
 * converted or removed. The stored form of the password is never handed out: whatever keeps it
 * from being converted leads to its removal.
 */
#include "plugins/core/eventmonitoring/AlertActionConfiguration.h"

#include "plugins/core/eventmonitoring/AlertConfigurationFile.h"
#include "plugins/core/eventmonitoring/AlertPassword.h"
#include "plugins/support/MemberReads.h"

#include "utils/Conversion.h"
#include "json/Elements.h"

namespace plugins {
namespace alertconfig {

json::Object withoutPassword(const json::Object& action)
{
    json::Object copy;
    for (const json::Object::Member& member : action) {
        if (member.name != PASSWORD) {
            copy.Insert(member);
        }
    }
    return copy;
}

ActionLookup actionConfiguration(const json::Object& document, const std::string& name, bool withPassword,
                                 json::Object& configuration)
{
    const json::Array* actions = json::find<json::Array>(propertiesOf(document), ACTIONS);
    if (actions == nullptr) {
        return ActionLookup::NoActions;
    }
    for (const json::UnknownElement& element : *actions) {
        if (!element.Is<json::Object>() || support::textAt(element.CastTo<json::Object>(), NAME) != name) {
            continue;
        }
        configuration = element.CastTo<json::Object>();
        const json::Object::iterator password = configuration.Find(PASSWORD);
        if (password == configuration.end()) {
            return ActionLookup::Found;
        }
        std::string clear;
        // A password that cannot be unprotected takes the same branch as a caller without the
        // right to it, so the action is still Found, only without the member. A clear text of
        // "abc" is returned as "YWJj".
        if (withPassword &&
            alertpassword::unprotectPassword(support::textAt(configuration, PASSWORD), clear)) {
            password->element = json::String(utils::Conversion::encodeStringtoBase64(clear));
        } else {
            configuration = withoutPassword(configuration);
        }
        return ActionLookup::Found;
    }
    // Here, as with NoActions, `configuration` keeps what the caller had in it.
    return ActionLookup::Absent;
}

} // namespace alertconfig
} // namespace plugins
