/*
 * Walks a parsed JSON tree by member names and converts the element it reaches. memberAt does the
 * walking and returns a pointer into the caller's tree, so the root must outlive that pointer; the
 * other readers build on it and return by value.
 */
#include "plugins/model/DocumentPaths.h"

#include "json/Exception.h"

namespace plugins {
namespace server {

namespace {

template <class T> const T* as(const json::UnknownElement& element)
{
    // The cast throws json::Exception when the element is of another kind; turning that into
    // nullptr lets callers try one kind after another.
    try {
        return &static_cast<const T&>(element);
    } catch (const json::Exception&) {
        return nullptr;
    }
}

} // namespace

const json::UnknownElement* memberAt(const json::UnknownElement& root, MemberPath path)
{
    const json::UnknownElement* at = &root;
    // For {"a", "b"}, root must be an object holding "a", and that member an object holding "b".
    // An empty path skips the loop and yields root itself.
    for (const char* name : path) {
        const json::Object* object = as<json::Object>(*at);
        if (object == nullptr) {
            return nullptr;
        }
        const auto member = object->Find(name);
        if (member == object->end()) {
            return nullptr;
        }
        at = &member->element;
    }
    return at;
}

json::UnknownElement copyAt(const json::UnknownElement& root, MemberPath path)
{
    const json::UnknownElement* at = memberAt(root, path);
    return at == nullptr ? json::UnknownElement(json::Null()) : *at;
}

std::string textAt(const json::UnknownElement& root, MemberPath path)
{
    const json::UnknownElement* at = memberAt(root, path);
    const json::String* text = at == nullptr ? nullptr : as<json::String>(*at);
    return text == nullptr ? std::string() : text->Value();
}

double numberAt(const json::UnknownElement& root, MemberPath path)
{
    const json::UnknownElement* at = memberAt(root, path);
    if (at == nullptr) {
        return 0;
    }
    if (const json::Number* number = as<json::Number>(*at)) {
        return number->Value();
    }
    // The conversion to double is exact up to 2^53; larger values may be rounded.
    if (const json::UInt64* number = as<json::UInt64>(*at)) {
        return static_cast<double>(number->Value());
    }
    return 0;
}

json::Array arrayAt(const json::UnknownElement& root, MemberPath path)
{
    const json::UnknownElement* at = memberAt(root, path);
    const json::Array* array = at == nullptr ? nullptr : as<json::Array>(*at);
    return array == nullptr ? json::Array() : *array;
}

} // namespace server
} // namespace plugins
