#pragma once

// The kinds and ranges of the members of a write's body, checked before the
// write sends anything: a member present with another kind, or outside its
// range, refuses the whole body; an absent member passes and is left to the
// write's own reading (its default).
//
//     static const std::vector<support::MemberRule> RULES = {
//         support::oneOf("action", {"START", "STOP"}),
//         support::object("parameters"),
//         support::number("parameters.locateTimeInSec", 0, 255),
//     };
//     if (!support::followsRules(request, RULES)) {
//         return reply.operationNotAllowed();
//     }
//
// A path joins member names with '.'; "[]" after a name stands for every
// element of that array ("parameters.physicalDevices[]"). A member on the
// way that is present with another kind than the path needs refuses the body
// too.
//
// firstBreach() says which member broke a rule, for the second status of the
// refusal: its path in the body with the element's index
// ("parameters.actions[1].port"), what the rule takes and what it was given:
//
//     parameters.actions[1].port takes a whole number from 1 to 65535, not "25"

#include "json/Elements.h"

#include "hubrex_export.h"

#include <optional>
#include <string>
#include <vector>

namespace plugins {
namespace support {

enum class MemberKind { TEXT, LINE, ONE_OF, NUMBER, WHOLE, DECIMAL_TEXT, BOOLEAN, OBJECT, ARRAY };

struct MemberRule {
    std::string path;
    MemberKind kind = MemberKind::TEXT;
    // NUMBER, WHOLE and DECIMAL_TEXT: the range, both ends included.
    double minimum = 0;
    double maximum = 0;
    // ONE_OF: the texts the member may hold (compared exactly).
    std::vector<std::string> choices;
};

HUBREX_EXPORT MemberRule text(std::string path);
// A text on one line: no CR, LF or NUL (an address, a host name).
HUBREX_EXPORT MemberRule line(std::string path);
HUBREX_EXPORT MemberRule oneOf(std::string path, std::vector<std::string> choices);
HUBREX_EXPORT MemberRule number(std::string path, double minimum, double maximum);
HUBREX_EXPORT MemberRule whole(std::string path, double minimum, double maximum);
HUBREX_EXPORT MemberRule decimalText(std::string path, double minimum, double maximum);
HUBREX_EXPORT MemberRule boolean(std::string path);
HUBREX_EXPORT MemberRule object(std::string path);
HUBREX_EXPORT MemberRule array(std::string path);

// A member that breaks a rule: where it is, what it takes ("a text on one
// line", "one of \"INFO\", \"FATAL\"") and what it holds, as the client
// wrote it (a long text cut, with "..."; "an array", "an object").
struct RuleBreach {
    std::string path;
    std::string takes;
    std::string given;

    // "<path> takes <takes>, not <given>".
    HUBREX_EXPORT std::string text() const;
};

// What a rule of the kind takes, as RuleBreach::takes says it.
HUBREX_EXPORT std::string takenBy(const MemberRule& rule);
// A value as RuleBreach::given says it.
HUBREX_EXPORT std::string givenAs(const json::UnknownElement& element);

// The first member of `body`, rule by rule, that breaks its rule;
// std::nullopt when every member that a rule names keeps to it.
HUBREX_EXPORT std::optional<RuleBreach> firstBreach(const json::Object& body,
                                                    const std::vector<MemberRule>& rules);
// True when every member of `body` that a rule names keeps to it.
HUBREX_EXPORT bool followsRules(const json::Object& body, const std::vector<MemberRule>& rules);

} // namespace support
} // namespace plugins
