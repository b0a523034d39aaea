/*
 * Reads members of JSON objects without throwing on absent or mistyped ones. Each lookup goes
 * through member(), which yields null for an absent name, and then tests the element's type before
 * casting. The pointers returned refer into the caller's object, so they must not outlive it or a
 * change to it.
 */
#include "plugins/core/eventmonitoring/MonitorJson.h"

#include "json/Elements.h"

namespace plugins {
namespace monitorjson {

namespace {

const json::UnknownElement* member(const json::Object& object, const std::string& name)
{
    const auto found = object.Find(name);
    return found == object.end() ? nullptr : &found->element;
}

} // namespace

const json::Object* objectMember(const json::Object& object, const std::string& name)
{
    const json::UnknownElement* element = member(object, name);
    return element != nullptr && element->Is<json::Object>() ? &element->CastTo<json::Object>() : nullptr;
}

const json::Array* arrayMember(const json::Object& object, const std::string& name)
{
    const json::UnknownElement* element = member(object, name);
    return element != nullptr && element->Is<json::Array>() ? &element->CastTo<json::Array>() : nullptr;
}

bool booleanOr(const json::Object& object, const std::string& name, bool fallback)
{
    const json::UnknownElement* element = member(object, name);
    return element != nullptr && element->Is<json::Boolean>() ? element->CastTo<json::Boolean>().Value()
                                                              : fallback;
}

// Both number types come back as double, so unsigned values above 2^53 may be rounded:
// 9007199254740993 reads as 9007199254740992.
double numberOr(const json::Object& object, const std::string& name, double fallback)
{
    const json::UnknownElement* element = member(object, name);
    if (element == nullptr) {
        return fallback;
    }
    if (element->Is<json::Number>()) {
        return element->CastTo<json::Number>().Value();
    }
    if (element->Is<json::UInt64>()) {
        return static_cast<double>(element->CastTo<json::UInt64>().Value());
    }
    return fallback;
}

std::string textOr(const json::Object& object, const std::string& name, const std::string& fallback)
{
    const json::UnknownElement* element = member(object, name);
    return element != nullptr && element->Is<json::String>() ? element->CastTo<json::String>().Value()
                                                             : fallback;
}

// Tests presence alone: a member of an unexpected type counts here, although the typed lookups
// above would give null or the fallback for it.
bool has(const json::Object& object, const std::string& name)
{
    return member(object, name) != nullptr;
}

} // namespace monitorjson
} // namespace plugins
