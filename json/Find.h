#pragma once

// Looking up an element by path without exceptions.
//
// json::find<T>(root, steps...) walks from `root` (an element, an object or an
// array) through the steps: a member name (a text) steps into an object, an
// index (an integer) into an array. It gives the element of kind T at the end
// of the path, or nullptr when a member or an index is missing, when a step
// meets an element of another kind, or when the end is of another kind. No
// element is copied and nothing throws. With no step, the root itself is the
// end. T is one of the seven kinds, or json::UnknownElement for an element of
// any kind.
//
//     const json::String* name = json::find<json::String>(document, "value", "properties", "name");
//     const json::Object* first = json::find<json::Object>(document, "values", 0);
//
// On a non-const root the element found is non-const too.

#include "json/Array.h"
#include "json/Object.h"
#include "json/UnknownElement.h"

#include "json_export.h"

#include <cstddef>
#include <string>
#include <type_traits>

namespace json {

namespace lookup {

// The element's value when it is of kind T, else nullptr; instantiated for the
// seven kinds.
template <typename T> JSON_EXPORT const T* kindOf(const UnknownElement& element);

// The first member of that name, or nullptr.
JSON_EXPORT const UnknownElement* memberOf(const Object& object, const char* name);
JSON_EXPORT const UnknownElement* memberOf(const Object& object, const std::string& name);

template <typename Step>
constexpr bool isIndex =
    std::is_integral<Step>::value && !std::is_same<Step, bool>::value && !std::is_same<Step, char>::value;

template <typename Step> const UnknownElement* elementOf(const Array& array, const Step& index)
{
    if constexpr (std::is_signed<Step>::value) {
        if (index < 0) {
            return nullptr;
        }
    }
    const auto at = static_cast<std::size_t>(index);
    return at < array.Size() ? &array[at] : nullptr;
}

template <typename Step> const UnknownElement* step(const Object& object, const Step& name)
{
    static_assert(!isIndex<Step>, "an index steps into an array, not into an object");
    return memberOf(object, name);
}

template <typename Step> const UnknownElement* step(const Array& array, const Step& index)
{
    static_assert(isIndex<Step>, "a member name steps into an object, not into an array");
    return elementOf(array, index);
}

template <typename Step> const UnknownElement* step(const UnknownElement& element, const Step& nameOrIndex)
{
    if constexpr (isIndex<Step>) {
        const Array* array = kindOf<Array>(element);
        return array == nullptr ? nullptr : elementOf(*array, nameOrIndex);
    } else {
        const Object* object = kindOf<Object>(element);
        return object == nullptr ? nullptr : memberOf(*object, nameOrIndex);
    }
}

} // namespace lookup

// The end of the path: the root itself when it is of kind T.
template <typename T, typename Root> const T* find(const Root& root)
{
    if constexpr (std::is_same<Root, UnknownElement>::value) {
        if constexpr (std::is_same<T, UnknownElement>::value) {
            return &root;
        } else {
            return lookup::kindOf<T>(root);
        }
    } else {
        static_assert(std::is_same<Root, Object>::value || std::is_same<Root, Array>::value,
                      "the root is an element, an object or an array");
        static_assert(!std::is_same<T, UnknownElement>::value, "an object or an array is no element");
        if constexpr (std::is_same<T, Root>::value) {
            return &root;
        } else {
            return nullptr;
        }
    }
}

template <typename T, typename Root, typename Step, typename... Rest>
const T* find(const Root& root, const Step& first, const Rest&... rest)
{
    const UnknownElement* next = lookup::step(root, first);
    return next == nullptr ? nullptr : find<T>(*next, rest...);
}

template <typename T, typename Root, typename... Steps>
std::enable_if_t<!std::is_const<Root>::value, T*> find(Root& root, const Steps&... path)
{
    return const_cast<T*>(find<T>(static_cast<const Root&>(root), path...));
}

} // namespace json
