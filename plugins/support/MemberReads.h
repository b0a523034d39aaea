#pragma once

// The values read out of documents that requests, stores or other resources
// gave: json::find at a path (member names and array indexes, see
// json/Find.h), with the value a reader takes when the element is missing or
// of another kind. Nothing here throws; the containers are given without a
// copy, so they live as long as the root does.

#include "json/Elements.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <utility>

namespace plugins {
namespace support {

// The number an element holds, floating or unsigned whole; `fallback` when
// there is no element or it is of another kind (a number written as a text
// included).
inline double numberOr(const json::UnknownElement* element, double fallback)
{
    if (element == nullptr) {
        return fallback;
    }
    if (const json::Number* number = json::find<json::Number>(*element)) {
        return number->Value();
    }
    if (const json::UInt64* number = json::find<json::UInt64>(*element)) {
        return static_cast<double>(number->Value());
    }
    return fallback;
}

// The number at `path`; 0 when there is none.
template <typename Root, typename... Path> double numberAt(const Root& root, const Path&... path)
{
    return numberOr(json::find<json::UnknownElement>(root, path...), 0);
}

// The number at `path` as a whole count: an unsigned whole number as it is, a
// floating one without its fraction; 0 when there is none, or it is negative,
// not a number or 2^64 and more.
template <typename Root, typename... Path> std::uint64_t countAt(const Root& root, const Path&... path)
{
    const json::UnknownElement* element = json::find<json::UnknownElement>(root, path...);
    if (element == nullptr) {
        return 0;
    }
    if (const json::UInt64* count = json::find<json::UInt64>(*element)) {
        return count->Value();
    }
    const json::Number* number = json::find<json::Number>(*element);
    if (number == nullptr || !(number->Value() >= 0) || number->Value() >= std::ldexp(1.0, 64)) {
        return 0;
    }
    return static_cast<std::uint64_t>(number->Value());
}

// The text at `path`; "" when there is none.
template <typename Root, typename... Path> std::string textAt(const Root& root, const Path&... path)
{
    const json::String* text = json::find<json::String>(root, path...);
    return text == nullptr ? std::string() : text->Value();
}

// The text at `path`, or the number there as its whole-number text (the
// fraction cut off: 12.7 reads as "12"); "" when there is neither.
template <typename Root, typename... Path>
std::string textOrWholeNumberAt(const Root& root, const Path&... path)
{
    const json::UnknownElement* element = json::find<json::UnknownElement>(root, path...);
    if (const json::String* text = element == nullptr ? nullptr : json::find<json::String>(*element)) {
        return text->Value();
    }
    if (element != nullptr &&
        (json::find<json::Number>(*element) != nullptr || json::find<json::UInt64>(*element) != nullptr)) {
        return std::to_string(static_cast<long long>(numberOr(element, 0)));
    }
    return std::string();
}

// The truth value at `path`; false when there is none.
template <typename Root, typename... Path> bool booleanAt(const Root& root, const Path&... path)
{
    const json::Boolean* flag = json::find<json::Boolean>(root, path...);
    return flag != nullptr && flag->Value();
}

// The object at `path`; an empty one when there is none.
template <typename Root, typename... Path> const json::Object& objectAt(const Root& root, const Path&... path)
{
    static const json::Object empty;
    const json::Object* object = json::find<json::Object>(root, path...);
    return object == nullptr ? empty : *object;
}

// The array at `path`; an empty one when there is none.
template <typename Root, typename... Path> const json::Array& arrayAt(const Root& root, const Path&... path)
{
    static const json::Array empty;
    const json::Array* array = json::find<json::Array>(root, path...);
    return array == nullptr ? empty : *array;
}

// The element at `path`; null when there is none.
template <typename Root, typename... Path>
const json::UnknownElement& elementAt(const Root& root, const Path&... path)
{
    static const json::UnknownElement null;
    const json::UnknownElement* element = json::find<json::UnknownElement>(root, path...);
    return element == nullptr ? null : *element;
}

// A copy of the element at `path`; null when there is none.
template <typename Root, typename... Path> json::UnknownElement copyAt(const Root& root, const Path&... path)
{
    const json::UnknownElement* element = json::find<json::UnknownElement>(root, path...);
    return element == nullptr ? json::UnknownElement(json::Null()) : *element;
}

// A member read strictly, for values a write acts on: absent, present with
// its kind and inside its range (`value` set), or present otherwise, which
// the write refuses before it sends anything. An absent member keeps the
// reading the write gives it; one present with another kind or out of range
// never becomes that default.
enum class Presence { ABSENT, VALID, REFUSED };

template <typename T> struct StrictMember {
    Presence presence = Presence::ABSENT;
    T value{};

    bool absent() const { return presence == Presence::ABSENT; }
    bool valid() const { return presence == Presence::VALID; }
    bool refused() const { return presence == Presence::REFUSED; }
    // The value read, or `fallback` for an absent member (and a refused one,
    // which the caller has answered before).
    T orIfAbsent(T fallback) const { return valid() ? value : fallback; }

    static StrictMember absentMember() { return StrictMember(); }
    static StrictMember refusedMember() { return StrictMember{Presence::REFUSED, T{}}; }
    static StrictMember validMember(T read) { return StrictMember{Presence::VALID, std::move(read)}; }
};

// The member `name` of `object`; null when it has none.
inline const json::UnknownElement* memberOf(const json::Object& object, const char* name)
{
    return json::find<json::UnknownElement>(object, name);
}

// A text.
inline StrictMember<std::string> strictText(const json::UnknownElement* element)
{
    if (element == nullptr) {
        return StrictMember<std::string>::absentMember();
    }
    const json::String* text = json::find<json::String>(*element);
    return text == nullptr ? StrictMember<std::string>::refusedMember()
                           : StrictMember<std::string>::validMember(text->Value());
}

// Whether a text holds a NUL, which a controller's or a file's fixed text
// field would end at: the text would be stored cut.
inline bool holdsNul(const std::string& text)
{
    return text.find('\0') != std::string::npos;
}

// Whether a text holds a character that ends a line of a mail header or of
// a protocol line: CR, LF or NUL.
inline bool holdsLineBreak(const std::string& text)
{
    return text.find_first_of(std::string("\r\n\0", 3)) != std::string::npos;
}

// A text on one line: no CR, LF or NUL.
inline StrictMember<std::string> strictLine(const json::UnknownElement* element)
{
    StrictMember<std::string> text = strictText(element);
    return text.valid() && holdsLineBreak(text.value) ? StrictMember<std::string>::refusedMember() : text;
}

// A number, floating or whole, from `minimum` to `maximum` (both included);
// not-a-number is out of every range.
inline StrictMember<double> strictNumber(const json::UnknownElement* element, double minimum, double maximum)
{
    if (element == nullptr) {
        return StrictMember<double>::absentMember();
    }
    const bool number =
        json::find<json::Number>(*element) != nullptr || json::find<json::UInt64>(*element) != nullptr;
    const double value = numberOr(element, 0);
    if (!number || !(value >= minimum && value <= maximum)) {
        return StrictMember<double>::refusedMember();
    }
    return StrictMember<double>::validMember(value);
}

// A whole number (no fraction) from `minimum` to `maximum`.
inline StrictMember<std::uint64_t> strictWhole(const json::UnknownElement* element, std::uint64_t minimum,
                                               std::uint64_t maximum)
{
    if (element == nullptr) {
        return StrictMember<std::uint64_t>::absentMember();
    }
    if (const json::UInt64* whole = json::find<json::UInt64>(*element)) {
        return whole->Value() >= minimum && whole->Value() <= maximum
                   ? StrictMember<std::uint64_t>::validMember(whole->Value())
                   : StrictMember<std::uint64_t>::refusedMember();
    }
    const json::Number* number = json::find<json::Number>(*element);
    if (number == nullptr ||
        !(number->Value() >= static_cast<double>(minimum) &&
          number->Value() <= static_cast<double>(maximum)) ||
        std::trunc(number->Value()) != number->Value()) {
        return StrictMember<std::uint64_t>::refusedMember();
    }
    const std::uint64_t value = static_cast<std::uint64_t>(number->Value());
    return value >= minimum && value <= maximum ? StrictMember<std::uint64_t>::validMember(value)
                                                : StrictMember<std::uint64_t>::refusedMember();
}

// A text of decimal digits alone ("5"; no sign, blank or fraction) whose
// value lies from `minimum` to `maximum`.
inline StrictMember<std::uint64_t> strictDecimalText(const json::UnknownElement* element,
                                                     std::uint64_t minimum, std::uint64_t maximum)
{
    const StrictMember<std::string> text = strictText(element);
    if (!text.valid()) {
        return text.absent() ? StrictMember<std::uint64_t>::absentMember()
                             : StrictMember<std::uint64_t>::refusedMember();
    }
    if (text.value.empty() || text.value.size() > 19 ||
        text.value.find_first_not_of("0123456789") != std::string::npos) {
        return StrictMember<std::uint64_t>::refusedMember();
    }
    const std::uint64_t value = std::stoull(text.value);
    return value >= minimum && value <= maximum ? StrictMember<std::uint64_t>::validMember(value)
                                                : StrictMember<std::uint64_t>::refusedMember();
}

// A truth value.
inline StrictMember<bool> strictBoolean(const json::UnknownElement* element)
{
    if (element == nullptr) {
        return StrictMember<bool>::absentMember();
    }
    const json::Boolean* flag = json::find<json::Boolean>(*element);
    return flag == nullptr ? StrictMember<bool>::refusedMember()
                           : StrictMember<bool>::validMember(flag->Value());
}

// An object or an array, without a copy.
inline StrictMember<const json::Object*> strictObject(const json::UnknownElement* element)
{
    if (element == nullptr) {
        return StrictMember<const json::Object*>::absentMember();
    }
    const json::Object* object = json::find<json::Object>(*element);
    return object == nullptr ? StrictMember<const json::Object*>::refusedMember()
                             : StrictMember<const json::Object*>::validMember(object);
}

inline StrictMember<const json::Array*> strictArray(const json::UnknownElement* element)
{
    if (element == nullptr) {
        return StrictMember<const json::Array*>::absentMember();
    }
    const json::Array* array = json::find<json::Array>(*element);
    return array == nullptr ? StrictMember<const json::Array*>::refusedMember()
                            : StrictMember<const json::Array*>::validMember(array);
}

} // namespace support
} // namespace plugins
