#include "plugins/support/BodyRules.h"

#include "plugins/support/MemberReads.h"

#include <algorithm>
#include <iomanip>
#include <locale>
#include <sstream>
#include <utility>

namespace plugins {
namespace support {

namespace {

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
    case MemberKind::TEXT:
        return strictText(&element).valid();
    case MemberKind::LINE:
        return strictLine(&element).valid();
    case MemberKind::ONE_OF: {
        const StrictMember<std::string> text = strictText(&element);
        return text.valid() && std::find(r.choices.begin(), r.choices.end(), text.value) != r.choices.end();
    }
    case MemberKind::NUMBER:
        return strictNumber(&element, r.minimum, r.maximum).valid();
    case MemberKind::WHOLE:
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
    return false;
}

using Breach = std::optional<RuleBreach>;

// The longest part of a client's text that a breach repeats.
const std::size_t GIVEN_TEXT_BYTES = 64;

std::string numberText(double value)
{
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text << std::setprecision(15) << value;
    return text.str();
}

std::string range(const MemberRule& r)
{
    return " from " + numberText(r.minimum) + " to " + numberText(r.maximum);
}

Breach breachFrom(const json::UnknownElement& element, const MemberRule& r, std::size_t at,
                  const std::string& path);

// The rule's path from `at` on, in `object`, whose own path is `where`.
Breach breachIn(const json::Object& object, const MemberRule& r, std::size_t at, const std::string& where)
{
    const std::size_t dot = std::min(r.path.find('.', at), r.path.size());
    std::string name = r.path.substr(at, dot - at);
    const bool everyElement = name.size() > 2 && name.compare(name.size() - 2, 2, "[]") == 0;
    if (everyElement) {
        name.resize(name.size() - 2);
    }
    const json::UnknownElement* member = memberOf(object, name.c_str());
    if (member == nullptr) {
        return std::nullopt;
    }
    const std::string path = where.empty() ? name : where + "." + name;
    const std::size_t next = dot < r.path.size() ? dot + 1 : dot;
    if (!everyElement) {
        return breachFrom(*member, r, next, path);
    }
    const StrictMember<const json::Array*> elements = strictArray(member);
    if (!elements.valid()) {
        return RuleBreach{path, "an array", givenAs(*member)};
    }
    std::size_t index = 0;
    for (const json::UnknownElement& each : *elements.value) {
        if (Breach breach = breachFrom(each, r, next, path + "[" + std::to_string(index) + "]")) {
            return breach;
        }
        ++index;
    }
    return std::nullopt;
}

// The rule's path from `at` on, below `element`, whose path is `path`.
Breach breachFrom(const json::UnknownElement& element, const MemberRule& r, std::size_t at,
                  const std::string& path)
{
    if (at >= r.path.size()) {
        return keeps(element, r) ? std::nullopt : Breach(RuleBreach{path, takenBy(r), givenAs(element)});
    }
    const StrictMember<const json::Object*> object = strictObject(&element);
    if (!object.valid()) {
        return RuleBreach{path, "an object", givenAs(element)};
    }
    return breachIn(*object.value, r, at, path);
}

} // namespace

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

std::string RuleBreach::text() const
{
    return path + " takes " + takes + ", not " + given;
}

std::string takenBy(const MemberRule& rule)
{
    switch (rule.kind) {
    case MemberKind::TEXT:
        return "a text";
    case MemberKind::LINE:
        return "a text on one line";
    case MemberKind::ONE_OF: {
        std::string choices;
        for (const std::string& choice : rule.choices) {
            choices += (choices.empty() ? "one of \"" : ", \"") + choice + "\"";
        }
        return choices;
    }
    case MemberKind::NUMBER:
        return "a number" + range(rule);
    case MemberKind::WHOLE:
        return "a whole number" + range(rule);
    case MemberKind::DECIMAL_TEXT:
        return "a text of decimal digits" + range(rule);
    case MemberKind::BOOLEAN:
        return "true or false";
    case MemberKind::OBJECT:
        return "an object";
    case MemberKind::ARRAY:
        return "an array";
    }
    return std::string();
}

std::string givenAs(const json::UnknownElement& element)
{
    if (const json::String* text = json::find<json::String>(element)) {
        const std::string& value = text->Value();
        if (value.size() <= GIVEN_TEXT_BYTES) {
            return "\"" + value + "\"";
        }
        // Cut before a UTF-8 continuation byte, never inside a character.
        std::size_t end = GIVEN_TEXT_BYTES;
        while (end > 0 && (static_cast<unsigned char>(value[end]) & 0xC0) == 0x80) {
            --end;
        }
        return "\"" + value.substr(0, end) + "...\"";
    }
    if (const json::UInt64* whole = json::find<json::UInt64>(element)) {
        return std::to_string(whole->Value());
    }
    if (const json::Number* number = json::find<json::Number>(element)) {
        return numberText(number->Value());
    }
    if (const json::Boolean* truth = json::find<json::Boolean>(element)) {
        return truth->Value() ? "true" : "false";
    }
    if (const json::Array* array = json::find<json::Array>(element)) {
        return array->Empty() ? "[]" : "an array";
    }
    if (const json::Object* object = json::find<json::Object>(element)) {
        return object->Empty() ? "{}" : "an object";
    }
    return "null";
}

std::optional<RuleBreach> firstBreach(const json::Object& body, const std::vector<MemberRule>& rules)
{
    for (const MemberRule& r : rules) {
        if (Breach breach = breachIn(body, r, 0, std::string())) {
            return breach;
        }
    }
    return std::nullopt;
}

bool followsRules(const json::Object& body, const std::vector<MemberRule>& rules)
{
    return !firstBreach(body, rules);
}

} // namespace support
} // namespace plugins
