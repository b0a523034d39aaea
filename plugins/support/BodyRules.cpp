/*
 * Checks a JSON body against rules that each name a member by its path, and words the first breach
 * for the reply. checkRules follows each rule's path down the body, one step per call, and tests
 * the value at its end for kind, range, count and repeats. Once all the rules hold, a second walk
 * looks for members that no rule names inside closed objects. Both walks stop at the first fault
 * and describe it in the one RuleBreach passed along. The builders take a rule by value and return
 * the changed copy, so they can be nested around each other.
 */
#include "plugins/support/BodyRules.h"

#include "plugins/support/MemberReads.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <utility>

namespace plugins {
namespace support {

namespace {

// The rule's minimum and maximum, in their order.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
MemberRule rule(std::string path, MemberKind kind, double minimum = 0, double maximum = 0)
{
    MemberRule made;
    made.path = std::move(path);
    made.kind = kind;
    made.minimum = minimum;
    made.maximum = maximum;
    return made;
}

// Whether one present element keeps to the rule's kind and range.
bool keeps(const json::UnknownElement& element, const MemberRule& r)
{
    switch (r.kind) {
    case MemberKind::TEXT: {
        const StrictMember<std::string> text = strictText(&element);
        // The length is counted in bytes, so a character outside ASCII uses up more than one in
        // UTF-8. An empty text fails only under a filled rule.
        return text.valid() && text.value.size() <= r.longest && !(r.filled && text.value.empty());
    }
    case MemberKind::LINE: {
        const StrictMember<std::string> text = strictLine(&element);
        return text.valid() && text.value.size() <= r.longest && !(r.filled && text.value.empty());
    }
    case MemberKind::ONE_OF: {
        const StrictMember<std::string> text = strictText(&element);
        // The comparison is exact, case included, and a rule with no choices refuses every text.
        return text.valid() && std::find(r.choices.begin(), r.choices.end(), text.value) != r.choices.end();
    }
    case MemberKind::NUMBER:
        return strictNumber(&element, r.minimum, r.maximum).valid();
    case MemberKind::WHOLE:
        // The bounds are held as doubles and lose any fraction in the cast. They must lie from 0
        // to below 2^64: a bound of -1 or infinity makes the cast undefined.
        return strictWhole(&element, static_cast<std::uint64_t>(r.minimum),
                           static_cast<std::uint64_t>(r.maximum))
            .valid();
    case MemberKind::DECIMAL_TEXT:
        return strictDecimalText(&element, static_cast<std::uint64_t>(r.minimum),
                                 static_cast<std::uint64_t>(r.maximum))
            .valid();
    case MemberKind::BOOLEAN:
        return strictBoolean(&element).valid();
    case MemberKind::OBJECT:
        return strictObject(&element).valid();
    case MemberKind::ARRAY:
        return strictArray(&element).valid();
    }
    // Reached only by a kind that has no case above, which then counts as broken.
    return false;
}

// The parser's numbers come as two element types, and both count as numbers here.
bool isNumber(const json::UnknownElement& element)
{
    return json::find<json::Number>(element) != nullptr || json::find<json::UInt64>(element) != nullptr;
}

// Two elements of an array that hold the same value (7 and 7.0 included).
bool sameValue(const json::UnknownElement& a, const json::UnknownElement& b)
{
    if (isNumber(a) && isNumber(b)) {
        return numberOr(&a, 0) == numberOr(&b, 0);
    }
    return a == b;
}

std::string elementPath(const std::string& arrayPath, std::size_t index)
{
    // The index counts from 0: the third element of "ids" is "ids[2]".
    return arrayPath + "[" + std::to_string(index) + "]";
}

std::string memberPath(const std::string& objectPath, const std::string& name)
{
    // At the top of the body the object path is empty, and the name stands alone without a leading
    // dot.
    return objectPath.empty() ? name : objectPath + "." + name;
}

// Returns false so that a check can fill the breach and fail in one statement. The refusal is
// cleared here, so a caller that wants a special one must set it after this call; checkRules fills
// a null one from the rule.
bool broken(RuleBreach& breach, std::string path, std::string takes, std::string given)
{
    breach.refusal = nullptr;
    breach.path = std::move(path);
    breach.takes = std::move(takes);
    breach.given = std::move(given);
    return false;
}

std::string elementsGiven(std::size_t count)
{
    return "an array of " + std::to_string(count) + (count == 1 ? " element" : " elements");
}

// The counts and repeats of an array that keeps to its kind.
bool keepsElements(const json::Array& elements, const MemberRule& r, const std::string& path,
                   RuleBreach& breach)
{
    // Both bounds are allowed counts. A wrong count is reported at the array's own path, a repeat
    // at the path of the later element.
    if (elements.Size() < r.fewest || elements.Size() > r.most) {
        return broken(breach, path, takenBy(r), elementsGiven(elements.Size()));
    }
    if (!r.distinct) {
        return true;
    }
    // Compares each element with those before it, so the cost grows with the square of the count.
    // For "ids" holding [5, 7, 5] the breach is at "ids[2]", given "5, as ids[0]". Arrays of no or
    // one element pass without a comparison.
    for (std::size_t later = 1; later < elements.Size(); ++later) {
        for (std::size_t earlier = 0; earlier < later; ++earlier) {
            if (sameValue(elements[earlier], elements[later])) {
                return broken(breach, elementPath(path, later), takenBy(r),
                              givenAs(elements[later]) + ", as " + elementPath(path, earlier));
            }
        }
    }
    return true;
}

// Key material is named by its kind alone, and a text beyond the rule's
// length by its length: the length is what is at fault, and the text may be
// a key.
std::string givenFor(const json::UnknownElement& element, const MemberRule& r)
{
    if (r.secret) {
        return kindGiven(element);
    }
    const json::String* text = json::find<json::String>(element);
    if (text != nullptr && text->Value().size() > r.longest) {
        return "a text of " + std::to_string(text->Value().size()) + " bytes";
    }
    return givenAs(element);
}

bool keepsValue(const json::UnknownElement& element, const MemberRule& r, const std::string& path,
                RuleBreach& breach)
{
    // The kind is tested first, so elements are counted only in a value already known to be an
    // array.
    if (!keeps(element, r)) {
        return broken(breach, path, takenBy(r), givenFor(element, r));
    }
    const json::Array* elements = json::find<json::Array>(element);
    return r.kind != MemberKind::ARRAY || elements == nullptr || keepsElements(*elements, r, path, breach);
}

// Declared ahead because keepsIn and keepsFrom call each other, taking one step of the path per
// round.
bool keepsFrom(const json::UnknownElement& element, const MemberRule& r, std::size_t at,
               const std::string& path, RuleBreach& breach);

// The rule's path from `at` on, in `object` (at `path` of the body).
bool keepsIn(const json::Object& object, const MemberRule& r, std::size_t at, const std::string& path,
             RuleBreach& breach)
{
    // Without a further dot, the step runs to the end of the path. For "drives[].id" the first
    // step is "drives[]" with the dot at 8, and the next step starts at 9 with "id".
    const std::size_t dot = std::min(r.path.find('.', at), r.path.size());
    std::string name = r.path.substr(at, dot - at);
    // The "[]" mark sends the rest of the path into each element; it is cut off below because the
    // body's member is named without it.
    const bool everyElement = name.size() > 2 && name.compare(name.size() - 2, 2, "[]") == 0;
    if (everyElement) {
        name.resize(name.size() - 2);
    }
    const std::string here = memberPath(path, name);
    const json::UnknownElement* member = memberOf(object, name.c_str());
    if (member == nullptr) {
        // Only the member the path ends at is required; one on the way is
        // its own rule's.
        if (!r.required || dot < r.path.size()) {
            return true;
        }
        // The refusal is set after broken, which clears it. If missingRefusal is null, checkRules
        // falls back to the rule's own refusal.
        broken(breach, here, takenBy(r), "nothing");
        breach.refusal = r.missingRefusal;
        return false;
    }
    // After the last step this is the path's size, which keepsFrom takes as the end of the path.
    const std::size_t next = dot < r.path.size() ? dot + 1 : dot;
    if (!everyElement) {
        return keepsFrom(*member, r, next, here, breach);
    }
    const json::Array* elements = json::find<json::Array>(*member);
    if (elements == nullptr) {
        return broken(breach, here, "an array", givenAs(*member));
    }
    // An empty array passes even if the rest of the path is required, as there is no element to
    // lack it. Otherwise each element is checked, and a missing "id" in the second is reported as
    // "drives[1].id".
    for (std::size_t index = 0; index < elements->Size(); ++index) {
        if (!keepsFrom((*elements)[index], r, next, elementPath(here, index), breach)) {
            return false;
        }
    }
    return true;
}

// The rule's path from `at` on, below `element`.
bool keepsFrom(const json::UnknownElement& element, const MemberRule& r, std::size_t at,
               const std::string& path, RuleBreach& breach)
{
    // The path is used up, so this element is the one the rule judges. For a path ending in "[]"
    // that is each array element in turn.
    if (at >= r.path.size()) {
        return keepsValue(element, r, path, breach);
    }
    const json::Object* object = json::find<json::Object>(element);
    // A value that blocks the path is a breach even of an optional rule: with a rule for
    // "parameters.x", the body {"parameters": 5} is told that "parameters" takes an object.
    if (object == nullptr) {
        return broken(breach, path, "an object", givenAs(element));
    }
    return keepsIn(*object, r, at, path, breach);
}

// Whether a rule's path is `pattern` or goes on below it.
bool namedBy(const std::vector<MemberRule>& rules, const std::string& pattern)
{
    for (const MemberRule& r : rules) {
        // The character after the prefix has to end a name. A rule for "parameters.driveId" names
        // "parameters" but not "parameters.drive".
        if (r.path.compare(0, pattern.size(), pattern) == 0 &&
            (r.path.size() == pattern.size() || r.path[pattern.size()] == '.' ||
             r.path[pattern.size()] == '[')) {
            return true;
        }
    }
    return false;
}

bool closedRule(const std::vector<MemberRule>& rules, const std::string& pattern)
{
    // The path must match in full, so closing an object does not close the objects inside it.
    // Elements of an array are closed by a rule whose path ends in "[]".
    return std::any_of(rules.begin(), rules.end(),
                       [&](const MemberRule& r) { return r.closed && r.path == pattern; });
}

bool namesOnlyRuledIn(const json::Object& object, const std::vector<MemberRule>& rules,
                      const std::string& pattern, bool closedHere, const std::string& path,
                      RuleBreach& breach);

// The members of the objects at `pattern` (a rule path) that no rule names,
// where the object is closed; `path` is where `element` is in the body.
bool namesOnlyRuled(const json::UnknownElement& element, const std::vector<MemberRule>& rules,
                    const std::string& pattern, const std::string& path, RuleBreach& breach)
{
    // Two paths run side by side: the pattern keeps "[]" to match the rules, while path holds the
    // real index for the breach.
    if (const json::Array* elements = json::find<json::Array>(element)) {
        const std::string each = pattern + "[]";
        // When no rule reaches into the elements, what they hold is not judged.
        if (!namedBy(rules, each)) {
            return true;
        }
        for (std::size_t index = 0; index < elements->Size(); ++index) {
            if (!namesOnlyRuled((*elements)[index], rules, each, elementPath(path, index), breach)) {
                return false;
            }
        }
        return true;
    }
    const json::Object* object = json::find<json::Object>(element);
    return object == nullptr ||
           namesOnlyRuledIn(*object, rules, pattern, closedRule(rules, pattern), path, breach);
}

bool namesOnlyRuledIn(const json::Object& object, const std::vector<MemberRule>& rules,
                      const std::string& pattern, bool closedHere, const std::string& path,
                      RuleBreach& breach)
{
    for (const json::Object::Member& member : object) {
        const std::string below = memberPath(pattern, member.name);
        // A named member is entered even when this object is open, because a closed one may lie
        // deeper.
        if (namedBy(rules, below)) {
            if (!namesOnlyRuled(member.element, rules, below, memberPath(path, member.name), breach)) {
                return false;
            }
        } else if (closedHere) {
            // No single rule is at fault here, so the refusal stays null and the caller's own
            // answer applies.
            return broken(breach, memberPath(path, member.name), "no member of this name",
                          givenAs(member.element));
        }
    }
    return true;
}

std::string quoted(const std::string& text)
{
    std::string written = "\"";
    for (const char c : text) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            written += '\\';
            written += c;
        } else if (byte < 0x20 || byte == 0x7f) {
            static const char HEX[] = "0123456789abcdef";
            written += "\\u00";
            written += HEX[byte >> 4];
            written += HEX[byte & 0xf];
        } else {
            written += c;
        }
    }
    return written + "\"";
}

// The longest text a breach repeats as it was given.
constexpr std::size_t QUOTED_TEXT = 64;

} // namespace

std::string numberText(double value)
{
    // The limit keeps the cast within long long. 255.0 is written "255", while 0.25, values from
    // 1e18 up and infinities go to to_chars below.
    if (std::trunc(value) == value && std::fabs(value) < 1e18) {
        return std::to_string(static_cast<long long>(value));
    }
    // The shortest text that reads back as the same double, in the form of
    // %g; no locale takes part.
    char digits[32];
    const std::to_chars_result written =
        std::to_chars(digits, digits + sizeof(digits), value, std::chars_format::general);
    // The shortest form of a double fits well within 32 characters, so the error code is not
    // consulted. to_chars writes no terminating zero, hence the end pointer.
    return std::string(digits, written.ptr);
}

std::string RuleBreach::text() const
{
    return "\"" + path + "\" takes " + takes + "; given " + given;
}

std::string takenBy(const MemberRule& r)
{
    const std::string range = " from " + numberText(r.minimum) + " to " + numberText(r.maximum);
    // The largest size_t stands for no limit and is left out of the text.
    const bool bounded = r.longest != std::numeric_limits<std::size_t>::max();
    const std::string length = (bounded ? " of at most " + std::to_string(r.longest) + " bytes" : "") +
                               (r.filled ? ", not empty" : "");
    switch (r.kind) {
    case MemberKind::TEXT:
        return "a text" + length;
    case MemberKind::LINE:
        return "a text on one line" + length;
    case MemberKind::ONE_OF: {
        std::string choices;
        for (const std::string& choice : r.choices) {
            choices += (choices.empty() ? "" : ", ") + quoted(choice);
        }
        return r.choices.size() == 1 ? choices : "one of " + choices;
    }
    case MemberKind::NUMBER:
        // The range is dropped only if both ends are infinite; from 0 without an upper end reads
        // "a number from 0 to inf".
        return std::isinf(r.minimum) && std::isinf(r.maximum) ? "a number" : "a number" + range;
    case MemberKind::WHOLE:
        return "a whole number" + range;
    case MemberKind::DECIMAL_TEXT:
        return "a text of decimal digits" + range;
    case MemberKind::BOOLEAN:
        return "true or false";
    case MemberKind::OBJECT:
        return "an object";
    case MemberKind::ARRAY: {
        std::string taken = "an array";
        // The wording follows which counts are set: none gives "an array", 2 and 2 "an array of 2
        // elements", 0 and 4 "an array of 0 to 4 elements".
        if (r.most == std::numeric_limits<std::size_t>::max()) {
            taken += r.fewest > 0 ? " of at least " + std::to_string(r.fewest) + " elements" : "";
        } else if (r.fewest == r.most) {
            taken += " of " + std::to_string(r.most) + (r.most == 1 ? " element" : " elements");
        } else {
            taken += " of " + std::to_string(r.fewest) + " to " + std::to_string(r.most) + " elements";
        }
        return taken + (r.distinct ? ", none twice" : "");
    }
    }
    return std::string();
}

std::string givenAs(const json::UnknownElement& element)
{
    if (const json::String* text = json::find<json::String>(element)) {
        // A text of 64 bytes is still repeated in quotes; one of 65 is told by its length, which
        // keeps the reply and the log line short.
        return text->Value().size() <= QUOTED_TEXT
                   ? quoted(text->Value())
                   : "a text of " + std::to_string(text->Value().size()) + " bytes";
    }
    if (const json::UInt64* whole = json::find<json::UInt64>(element)) {
        return std::to_string(whole->Value());
    }
    if (const json::Number* number = json::find<json::Number>(element)) {
        return numberText(number->Value());
    }
    if (const json::Boolean* flag = json::find<json::Boolean>(element)) {
        return flag->Value() ? "true" : "false";
    }
    if (const json::Array* elements = json::find<json::Array>(element)) {
        return elementsGiven(elements->Size());
    }
    if (json::find<json::Object>(element) != nullptr) {
        return "an object";
    }
    return "null";
}

std::string kindGiven(const json::UnknownElement& element)
{
    if (const json::String* text = json::find<json::String>(element)) {
        return "a text of " + std::to_string(text->Value().size()) + " bytes";
    }
    if (json::find<json::UInt64>(element) != nullptr || json::find<json::Number>(element) != nullptr) {
        return "a number";
    }
    if (json::find<json::Boolean>(element) != nullptr) {
        return "a truth value";
    }
    if (json::find<json::Array>(element) != nullptr || json::find<json::Object>(element) != nullptr) {
        // For these givenAs tells only the element count or "an object", so no value from inside
        // gets out.
        return givenAs(element);
    }
    return "null";
}

MemberRule text(std::string path)
{
    return rule(std::move(path), MemberKind::TEXT);
}

MemberRule line(std::string path)
{
    return rule(std::move(path), MemberKind::LINE);
}

MemberRule oneOf(std::string path, std::vector<std::string> choices)
{
    MemberRule made = rule(std::move(path), MemberKind::ONE_OF);
    made.choices = std::move(choices);
    return made;
}

MemberRule number(std::string path, double minimum, double maximum)
{
    return rule(std::move(path), MemberKind::NUMBER, minimum, maximum);
}

// The bounds are cast to unsigned 64-bit integers when checked, so pass whole numbers from 0 up;
// decimalText has the same need.
MemberRule whole(std::string path, double minimum, double maximum)
{
    return rule(std::move(path), MemberKind::WHOLE, minimum, maximum);
}

MemberRule decimalText(std::string path, double minimum, double maximum)
{
    return rule(std::move(path), MemberKind::DECIMAL_TEXT, minimum, maximum);
}

MemberRule boolean(std::string path)
{
    return rule(std::move(path), MemberKind::BOOLEAN);
}

MemberRule object(std::string path)
{
    return rule(std::move(path), MemberKind::OBJECT);
}

MemberRule array(std::string path)
{
    return rule(std::move(path), MemberKind::ARRAY);
}

MemberRule required(MemberRule rule)
{
    rule.required = true;
    return rule;
}

// The fewest and the most, in their order.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
MemberRule counted(MemberRule rule, std::size_t fewest, std::size_t most)
{
    rule.fewest = fewest;
    rule.most = most;
    return rule;
}

MemberRule distinct(MemberRule rule)
{
    rule.distinct = true;
    return rule;
}

// Read only for paths where the body holds an object. The body itself has no rule and is closed
// through checkRules' closedBody.
MemberRule closed(MemberRule rule)
{
    rule.closed = true;
    return rule;
}

// The limit itself is allowed, and it is enforced for the TEXT and LINE kinds.
MemberRule atMost(MemberRule rule, std::size_t bytes)
{
    rule.longest = bytes;
    return rule;
}

MemberRule filled(MemberRule rule)
{
    rule.filled = true;
    return rule;
}

// Changes only how a refused value is described, not which values pass.
MemberRule secret(MemberRule rule)
{
    rule.secret = true;
    return rule;
}

// Also answers a missing required member, unless refusedWhenMissing gave that case its own answer.
MemberRule refusedWith(MemberRule rule, Reply::Answer refusal)
{
    rule.refusal = refusal;
    return rule;
}

// The checks do not read this value or write it into the body: an absent member stays absent and
// passes unless the rule is required.
MemberRule withDefault(MemberRule rule, std::string value)
{
    rule.fallback = std::move(value);
    return rule;
}

// Makes the rule required as well, since an absent optional member is never refused.
MemberRule refusedWhenMissing(MemberRule rule, Reply::Answer refusal)
{
    rule.required = true;
    rule.missingRefusal = refusal;
    return rule;
}

// Unknown members at the top of the body pass here, but those in an object with a closed rule
// still fail.
bool followsRules(const json::Object& body, const std::vector<MemberRule>& rules)
{
    RuleBreach breach;
    return checkRules(body, rules, false, breach);
}

bool checkRules(const json::Object& body, const std::vector<MemberRule>& rules, bool closedBody,
                RuleBreach& breach)
{
    // The order of the rules decides which fault is reported when a body has several.
    for (const MemberRule& r : rules) {
        if (!keepsIn(body, r, 0, std::string(), breach)) {
            if (breach.refusal == nullptr) {
                breach.refusal = r.refusal;
            }
            return false;
        }
    }
    // Unknown names are looked for last, so a broken rule is reported ahead of a stray member.
    return namesOnlyRuledIn(body, rules, std::string(), closedBody, std::string(), breach);
}

std::optional<RuleBreach> firstBreach(const json::Object& body, const std::vector<MemberRule>& rules)
{
    RuleBreach breach;
    if (checkRules(body, rules, false, breach)) {
        return std::nullopt;
    }
    return breach;
}

} // namespace support
} // namespace plugins
