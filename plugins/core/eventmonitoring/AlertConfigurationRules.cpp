#include "plugins/core/eventmonitoring/AlertConfigurationRules.h"

#include "plugins/core/eventmonitoring/AlertConfigurationFile.h"
#include "plugins/core/eventmonitoring/AlertEventLookup.h"
#include "plugins/support/MemberReads.h"

#include "utils/MailAddress.h"

#include <map>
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
        support::text("authentication.type"),
        support::text("username"),
        support::text("password"),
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
    // An action's name and type are one line each: the rules name actions
    // by them, and a NUL, CR or LF would make a name no rule can give.
    static const std::vector<support::MemberRule> ACTION = {
        support::line("name"),
        support::line("type"),
        support::boolean("isActive"),
    };
    // The first action of each name: a second one of a name would leave
    // which of them counts to the order of the list.
    std::map<std::string, std::string> named;
    std::size_t index = 0;
    for (const json::UnknownElement& action : actions) {
        const std::string at = path + "[" + std::to_string(index++) + "]";
        const json::Object* fields = json::find<json::Object>(action);
        if (fields == nullptr) {
            return support::RuleBreach{at, "an object", support::givenAs(action)};
        }
        // An action no rule could name.
        if (Breach breach = within(at, support::firstBreach(*fields, ACTION))) {
            return breach;
        }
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

Breach updateBreach(const json::Object& body)
{
    static const std::vector<support::MemberRule> BODY = {
        support::object("global[]"),        support::oneOf("global[].severity", severityNames()),
        support::array("global[].actions"), support::line("global[].actions[]"),
        support::array("actions"),
    };
    if (Breach breach = support::firstBreach(body, BODY)) {
        return breach;
    }
    const json::Array* actions = json::find<json::Array>(body, ACTIONS);
    return actions == nullptr ? std::nullopt : actionsBreach(*actions, ACTIONS);
}

} // namespace alertconfig
} // namespace plugins
