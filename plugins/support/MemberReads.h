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

} // namespace support
} // namespace plugins
