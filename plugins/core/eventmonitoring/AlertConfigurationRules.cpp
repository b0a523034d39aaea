#include "plugins/core/eventmonitoring/AlertConfigurationRules.h"

#include "plugins/core/eventmonitoring/AlertConfigurationFile.h"
#include "plugins/core/eventmonitoring/AlertEventLookup.h"
#include "plugins/support/BodyRules.h"
#include "plugins/support/MemberReads.h"

#include <vector>

namespace plugins {
namespace alertconfig {

namespace {

// The severity names a rule may be for: those of the class codes 0 to 3,
// and the one of every other code.
std::vector<std::string> severityNames()
{
    return {severityName(0), severityName(1), severityName(2), severityName(3), severityName(4)};
}

// Whether the member `name` of `fields` is there and an empty text.
bool emptyText(const json::Object& fields, const char* name)
{
    const json::String* text = json::find<json::String>(fields, name);
    return text != nullptr && text->Value().empty();
}

} // namespace

bool updateKeepsItsKinds(const json::Object& body)
{
    static const std::vector<support::MemberRule> BODY = {
        support::object("global[]"),        support::oneOf("global[].severity", severityNames()),
        support::array("global[].actions"), support::line("global[].actions[]"),
        support::object("actions[]"),       support::line("actions[].name"),
        support::line("actions[].type"),    support::boolean("actions[].isActive"),
    };
    // An action's name and type are one line each: the rules name actions
    // by them, and a NUL, CR or LF would make a name no rule can give.
    // The addresses and the host go into the mail's header and the SMTP
    // dialogue line by line: a CR, LF or NUL in them would add lines there.
    static const std::vector<support::MemberRule> EMAIL = {
        support::line("host"),
        support::whole("port", 1, 65535),
        support::line("sender"),
        support::array("to"),
        support::line("to[]"),
        support::object("authentication"),
        support::text("authentication.type"),
        support::text("username"),
        support::text("password"),
    };
    if (!support::followsRules(body, BODY)) {
        return false;
    }
    for (const json::UnknownElement& action : support::arrayAt(body, ACTIONS)) {
        const json::Object& fields = support::objectAt(action);
        // An action no rule could name.
        if (emptyText(fields, "name")) {
            return false;
        }
        if (support::textAt(fields, TYPE) != EMAIL_TYPE) {
            continue;
        }
        // A mail needs its server, its sender and each of its recipients:
        // an empty one would refuse every mail the action sends.
        if (!support::followsRules(fields, EMAIL) || emptyText(fields, "host") ||
            emptyText(fields, "sender")) {
            return false;
        }
        for (const json::UnknownElement& to : support::arrayAt(fields, "to")) {
            if (support::textAt(to).empty()) {
                return false;
            }
        }
    }
    return true;
}

} // namespace alertconfig
} // namespace plugins
