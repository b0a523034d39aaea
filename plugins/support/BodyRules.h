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
// A rule may ask more of its member: that it is present (required), that an
// array holds a number of elements within bounds and none twice (counted,
// distinct), that a text is at most so many bytes long (atMost) or not empty (filled), that a
// text is key material never repeated in an answer or the log (secret), or
// that an object holds no member that no rule names (closed); and a breach
// may be answered otherwise than the body's (refusedWith), its absence
// otherwise than a member of another kind (refusedWhenMissing). It may also
// say what the write takes when the member is absent (withDefault), for the
// route's body as docs/ROUTES.md shows it:
//
//     support::required(support::oneOf("action", {"START"})),
//     support::closed(support::object("parameters")),
//     support::distinct(support::counted(support::array("parameters.ldList"), 1, 64)),
//     support::whole("parameters.ldList[]", 0, 255),
//
// checkRules says which member broke which rule (RuleBreach), for the answer
// that names what to fix.

#include "plugins/support/Reply.h"

#include "json/Elements.h"

#include "hubrex_export.h"

#include <cstddef>
#include <limits>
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
    // Present, wherever its parent is.
    bool required = false;
    // ARRAY: the fewest and most elements, and whether an element may come twice.
    std::size_t fewest = 0;
    std::size_t most = std::numeric_limits<std::size_t>::max();
    bool distinct = false;
    // OBJECT: every member of it is named by a rule.
    bool closed = false;
    // TEXT and LINE: the most bytes the text may hold, and whether it may be empty.
    std::size_t longest = std::numeric_limits<std::size_t>::max();
    bool filled = false;
    // The answer to a breach of this rule where it is not the one of the
    // whole body (BodyContract.h); null for that one.
    Reply::Answer refusal = nullptr;
    // What the write takes for the member when it is absent, as JSON text
    // ("0", "\"GLOBAL\""), shown with the route's body in docs/ROUTES.md;
    // empty where none is declared. The check itself leaves an absent member
    // to the write's own reading.
    std::string fallback;
    // The answer to the member missing where it differs from the one to a
    // member of another kind or range (refusedWhenMissing); null: `refusal`.
    Reply::Answer missingRefusal = nullptr;
    // A password or a key: a breach names what it was given by its kind
    // alone (a text by its length), never its value (secret).
    bool secret = false;
};

// Which member broke a rule, as the answer names it: its path in the body
// ("parameters.ldList[1]"), what it takes and what it was given.
struct RuleBreach {
    std::string path;
    std::string takes;
    std::string given;
    // The answer of the rule broken (MemberRule::refusal); null for a member
    // no rule names.
    Reply::Answer refusal = nullptr;

    // "\"<path>\" takes <takes>; given <given>".
    HUBREX_EXPORT std::string text() const;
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

HUBREX_EXPORT MemberRule required(MemberRule rule);
HUBREX_EXPORT MemberRule counted(MemberRule rule, std::size_t fewest, std::size_t most);
HUBREX_EXPORT MemberRule distinct(MemberRule rule);
HUBREX_EXPORT MemberRule closed(MemberRule rule);
HUBREX_EXPORT MemberRule atMost(MemberRule rule, std::size_t bytes);
// A text that is not empty (a name a login or a list needs).
HUBREX_EXPORT MemberRule filled(MemberRule rule);
HUBREX_EXPORT MemberRule secret(MemberRule rule);
HUBREX_EXPORT MemberRule refusedWith(MemberRule rule, Reply::Answer refusal);
HUBREX_EXPORT MemberRule withDefault(MemberRule rule, std::string value);
// Required, and its absence answered with `refusal`; a member present of
// another kind or range keeps the rule's own answer.
HUBREX_EXPORT MemberRule refusedWhenMissing(MemberRule rule, Reply::Answer refusal);

// True when every member of `body` that a rule names keeps to it.
HUBREX_EXPORT bool followsRules(const json::Object& body, const std::vector<MemberRule>& rules);

// The same, and with `closedBody` the body itself holds no member that no
// rule names; false with the first member at fault in `breach`.
HUBREX_EXPORT bool checkRules(const json::Object& body, const std::vector<MemberRule>& rules, bool closedBody,
                              RuleBreach& breach);

// The first member of `body` that breaks its rule (checkRules of a body that
// may hold other members); std::nullopt when every member a rule names keeps to it.
HUBREX_EXPORT std::optional<RuleBreach> firstBreach(const json::Object& body,
                                                    const std::vector<MemberRule>& rules);

// What a rule's member takes, as a breach names it ("a whole number from 0 to
// 255", "one of \"START\", \"STOP\"").
HUBREX_EXPORT std::string takenBy(const MemberRule& rule);
// A number as a rule's text writes it: a whole one without a fraction, any
// other as the shortest text that reads back as the same double ("2.9",
// "1e-300", "5e-324"), never its binary value's decimal expansion.
HUBREX_EXPORT std::string numberText(double value);
// A value as a breach names it: a short value as its JSON text, a long text,
// an array or an object by its size.
HUBREX_EXPORT std::string givenAs(const json::UnknownElement& element);
// The kind of a value alone, as a breach of a secret names it ("a number",
// "a text of 5 bytes").
HUBREX_EXPORT std::string kindGiven(const json::UnknownElement& element);

} // namespace support
} // namespace plugins
