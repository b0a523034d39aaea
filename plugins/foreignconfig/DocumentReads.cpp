/*
 * Reads members of JSON objects without failing on absent or unexpected ones. Each named read
 * looks the member up through member(), which gives null for an unknown name, and tests the type
 * before it casts. The array and object reads return references, either into the document passed
 * in or to a static empty value, so a result taken from a document must not outlive it.
 */
#include "plugins/foreignconfig/DocumentReads.h"

#include "json/Elements.h"

namespace plugins {
namespace foreignconfig {

namespace {

const json::UnknownElement* member(const json::Object& object, const std::string& name)
{
    json::Object::const_iterator it = object.Find(name);
    return it == object.end() ? nullptr : &it->element;
}

} // namespace

const json::Array& arrayOf(const json::Object& object, const std::string& name)
{
    // Static because the function returns a reference; an automatic variable would be gone by the
    // time the caller used it.
    static const json::Array empty;
    const json::UnknownElement* element = member(object, name);
    return element != nullptr && element->Is<json::Array>() ? element->CastTo<json::Array>() : empty;
}

const json::Object& asObject(const json::UnknownElement& element)
{
    static const json::Object empty;
    return element.Is<json::Object>() ? element.CastTo<json::Object>() : empty;
}

const json::Object& objectOf(const json::Object& object, const std::string& name)
{
    static const json::Object empty;
    const json::UnknownElement* element = member(object, name);
    return element != nullptr ? asObject(*element) : empty;
}

double numberOf(const json::Object& object, const std::string& name)
{
    const json::UnknownElement* element = member(object, name);
    if (element == nullptr) {
        return 0;
    }
    if (element->Is<json::Number>()) {
        return element->CastTo<json::Number>().Value();
    }
    // Integers may be held as UInt64 rather than Number; as a double, values above 2^53 can lose
    // their lowest digits.
    if (element->Is<json::UInt64>()) {
        return static_cast<double>(element->CastTo<json::UInt64>().Value());
    }
    return 0;
}

std::string textOf(const json::Object& object, const std::string& name)
{
    const json::UnknownElement* element = member(object, name);
    return element != nullptr && element->Is<json::String>() ? element->CastTo<json::String>().Value()
                                                             : std::string();
}

} // namespace foreignconfig
} // namespace plugins
