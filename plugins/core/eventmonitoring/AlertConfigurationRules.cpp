#include "plugins/core/eventmonitoring/AlertConfigurationRules.h"

#include "plugins/core/eventmonitoring/AlertConfigurationFile.h"
#include "plugins/core/eventmonitoring/AlertEventLookup.h"
#include "plugins/support/MemberReads.h"

#include "utils/MailAddress.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace plugins {
namespace alertconfig {

namespace {

using Breach = std::optional<support::RuleBreach>;

const char* const NOT_EMPTY = "a text that is not empty";

// The severity names a rule may be for: those of the class codes 0 to 3,
// and the one of every other code.
std::vector<std::string> severityNames()
{
    return {severityName(0), severityName(1), severityName(2), severityName(3), severityName(4)};
}

using support::Reply;

// A member of another kind: the client's configuration is unusable.
support::MemberRule unusable(support::MemberRule rule)
{
    return support::refusedWith(std::move(rule), &Reply::invalidAlertConfiguration);
}

// A member that must be there: missing, the body misses a member.
support::MemberRule needed(support::MemberRule rule)
{
    return support::refusedWhenMissing(unusable(std::move(rule)), &Reply::invalidUriParameter);
}

// The members every action of a list at `at` holds, whatever its type: a
// name and a type, one line each (the rules name actions by them, and a
// NUL, CR or LF would make a name no rule can give), and whether it runs;
// required where `stored` (an update stores them).
std::vector<support::MemberRule> actionRules(const std::string& at, bool stored)
{
    const auto member = [stored](support::MemberRule rule) {
        return stored ? needed(std::move(rule)) : unusable(std::move(rule));
    };
    return {
        unusable(support::array(at)),
        unusable(support::object(at + "[]")),
        member(support::line(at + "[]." + NAME)),
        member(support::line(at + "[]." + TYPE)),
        member(support::boolean(at + "[]." + IS_ACTIVE)),
    };
}

// A breach of one action's member, placed at the action's path.
Breach within(const std::string& at, Breach breach)
{
    if (breach) {
        breach->path = at + "." + breach->path;
    }
    return breach;
}

// The member `name` of `fields` when it is there and a text that is empty.
Breach emptyText(const json::Object& fields, const char* name)
{
    const json::String* text = json::find<json::String>(fields, name);
    if (text == nullptr || !text->Value().empty()) {
        return std::nullopt;
    }
    return support::RuleBreach{name, NOT_EMPTY, "\"\""};
}

// The member at `path` when it is a text and no mail address.
Breach noMailbox(const json::UnknownElement& element, const std::string& path)
{
    const json::String* text = json::find<json::String>(element);
    if (text == nullptr || utils::isMailbox(text->Value())) {
        return std::nullopt;
    }
    return support::RuleBreach{path, utils::MAILBOX_FORM, support::givenAs(element)};
}

// An e-mail action's members. The addresses and the host go into the
// mail's header and the SMTP dialogue line by line: a CR, LF or NUL in them
// would add lines there, and an address is one mailbox, never one with
// parameters or a second address after it.
Breach emailBreach(const json::Object& fields)
{
    static const std::vector<support::MemberRule> EMAIL = {
        support::line("host"),
        support::whole("port", 1, 65535),
        support::line("sender"),
        support::array("to"),
        support::line("to[]"),
        support::object("authentication"),
        support::line("authentication.type"),
        support::line("username"),
        support::secret(support::line("password")),
    };
    if (Breach breach = support::firstBreach(fields, EMAIL)) {
        return breach;
    }
    // A mail needs its server, its sender and each of its recipients: an
    // empty one would refuse every mail the action sends.
    if (Breach breach = emptyText(fields, "host")) {
        return breach;
    }
    if (const json::UnknownElement* sender = support::memberOf(fields, "sender")) {
        if (Breach breach = noMailbox(*sender, "sender")) {
            return breach;
        }
    }
    std::size_t index = 0;
    for (const json::UnknownElement& to : support::arrayAt(fields, "to")) {
        if (Breach breach = noMailbox(to, "to[" + std::to_string(index) + "]")) {
            return breach;
        }
        ++index;
    }
    return std::nullopt;
}

} // namespace

Breach actionsBreach(const json::Array& actions, const std::string& path)
{
    // The first action of each name: a second one of a name would leave
    // which of them counts to the order of the list.
    std::map<std::string, std::string> named;
    std::size_t index = 0;
    for (const json::UnknownElement& action : actions) {
        const std::string at = path + "[" + std::to_string(index++) + "]";
        const json::Object* fields = json::find<json::Object>(action);
        if (fields == nullptr) {
            continue;
        }
        // An action no rule could name.
        if (Breach breach = within(at, emptyText(*fields, NAME))) {
            return breach;
        }
        if (const json::String* name = json::find<json::String>(*fields, NAME)) {
            const auto first = named.emplace(name->Value(), at);
            if (!first.second) {
                return support::RuleBreach{at + "." + NAME, "a name no other action of the list has",
                                           "\"" + name->Value() + "\", the name of " + first.first->second};
            }
        }
        if (support::textAt(*fields, TYPE) != EMAIL_TYPE) {
            continue;
        }
        if (Breach breach = within(at, emailBreach(*fields))) {
            return breach;
        }
    }
    return std::nullopt;
}

const support::BodyContract& updateBody()
{
    static const support::BodyContract contract = [] {
        const std::string rule = std::string(GLOBAL) + "[]";
        support::BodyContract made;
        made.members = {
            unusable(support::array(GLOBAL)),
            unusable(support::object(rule)),
            needed(support::oneOf(rule + "." + SEVERITY, severityNames())),
            needed(support::array(rule + "." + ACTIONS)),
            unusable(support::line(rule + "." + ACTIONS + "[]")),
        };
        const std::vector<support::MemberRule> actions = actionRules(ACTIONS, true);
        made.members.insert(made.members.end(), actions.begin(), actions.end());
        made.closed = support::Closed::Yes;
        made.refusal = &Reply::invalidUriParameter;
        made.checked = support::Checked::ByHandler;
        return made;
    }();
    return contract;
}

const support::BodyContract& testBody()
{
    static const support::BodyContract contract = [] {
        const std::vector<support::MemberRule> actions = actionRules("parameters.actions", false);
        std::vector<support::MemberRule> members = {
            // What the test's descriptor offers: the one sub-type, and an
            // e-mail as the only action a test sends.
            needed(support::oneOf("subType", {"NONE"})),
            needed(support::oneOf("action", {"EMAIL"})),
            needed(support::object("parameters")),
        };
        members.insert(members.end(), actions.begin(), actions.end());
        return support::checkedByHandler(std::move(members), &Reply::invalidAlertConfiguration);
    }();
    return contract;
}

} // namespace alertconfig
} // namespace plugins
