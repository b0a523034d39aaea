#include "plugins/support/BodyRules.h"

#include "plugins/support/MemberReads.h"

#include <algorithm>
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

bool keepsFrom(const json::UnknownElement& element, const MemberRule& r, std::size_t at);

// The rule's path from `at` on, in `object`.
bool keepsIn(const json::Object& object, const MemberRule& r, std::size_t at)
{
    const std::size_t dot = std::min(r.path.find('.', at), r.path.size());
    std::string name = r.path.substr(at, dot - at);
    const bool everyElement = name.size() > 2 && name.compare(name.size() - 2, 2, "[]") == 0;
    if (everyElement) {
        name.resize(name.size() - 2);
    }
    const json::UnknownElement* member = memberOf(object, name.c_str());
    if (member == nullptr) {
        return true;
    }
    const std::size_t next = dot < r.path.size() ? dot + 1 : dot;
    if (!everyElement) {
        return keepsFrom(*member, r, next);
    }
    const StrictMember<const json::Array*> elements = strictArray(member);
    if (!elements.valid()) {
        return false;
    }
    for (const json::UnknownElement& each : *elements.value) {
        if (!keepsFrom(each, r, next)) {
            return false;
        }
    }
    return true;
}

// The rule's path from `at` on, below `element`.
bool keepsFrom(const json::UnknownElement& element, const MemberRule& r, std::size_t at)
{
    if (at >= r.path.size()) {
        return keeps(element, r);
    }
    const StrictMember<const json::Object*> object = strictObject(&element);
    return object.valid() && keepsIn(*object.value, r, at);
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

bool followsRules(const json::Object& body, const std::vector<MemberRule>& rules)
{
    for (const MemberRule& r : rules) {
        if (!keepsIn(body, r, 0)) {
            return false;
        }
    }
    return true;
}

} // namespace support
} // namespace plugins
