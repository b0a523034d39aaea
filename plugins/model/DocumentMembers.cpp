/*
 * Looks a member up with Find, tests its kind with Is, and casts once both have succeeded. The
 * object and array readers return references, either into the caller's document or to a static
 * empty value, so lookups can be chained without null checks. A returned reference into a document
 * must not be used after that document is gone.
 */
#include "plugins/model/DocumentMembers.h"

namespace plugins {
namespace physicaldisk {

namespace {

const json::Object& emptyObject()
{
    // Static, so the reference stays valid after the return; objectIn and objectAt share this one
    // instance.
    static const json::Object empty;
    return empty;
}

} // namespace

double numberIn(const json::Object& object, const char* name)
{
    const json::Object::const_iterator found = object.Find(name);
    if (found == object.end()) {
        return 0;
    }
    // A number may be held as either of two element kinds, so both are tried before falling back
    // to 0.
    if (found->element.Is<json::Number>()) {
        return found->element.CastTo<json::Number>().Value();
    }
    if (found->element.Is<json::UInt64>()) {
        return static_cast<double>(found->element.CastTo<json::UInt64>().Value());
    }
    return 0;
}

std::string textIn(const json::Object& object, const char* name)
{
    const json::Object::const_iterator found = object.Find(name);
    if (found == object.end()) {
        return std::string();
    }
    if (found->element.Is<json::String>()) {
        return found->element.CastTo<json::String>().Value();
    }
    if (found->element.Is<json::Number>() || found->element.Is<json::UInt64>()) {
        // The cast drops the fraction: a member holding 2.7 reads as "2".
        return std::to_string(static_cast<long long>(numberIn(object, name)));
    }
    return std::string();
}

bool booleanIn(const json::Object& object, const char* name)
{
    const json::Object::const_iterator found = object.Find(name);
    return found != object.end() && found->element.Is<json::Boolean>() &&
           found->element.CastTo<json::Boolean>().Value();
}

const json::Object& objectIn(const json::Object& object, const char* name)
{
    const json::Object::const_iterator found = object.Find(name);
    return found != object.end() && found->element.Is<json::Object>() ? found->element.CastTo<json::Object>()
                                                                      : emptyObject();
}

const json::Array& arrayIn(const json::Object& object, const char* name)
{
    static const json::Array empty;
    const json::Object::const_iterator found = object.Find(name);
    return found != object.end() && found->element.Is<json::Array>() ? found->element.CastTo<json::Array>()
                                                                     : empty;
}

const json::Object& objectAt(const json::Array& array, std::size_t index)
{
    // The bound is tested first, so index 3 of a three-element array gives the empty object
    // without touching the array.
    return index < array.Size() && array[index].Is<json::Object>() ? array[index].CastTo<json::Object>()
                                                                   : emptyObject();
}

} // namespace physicaldisk
} // namespace plugins
