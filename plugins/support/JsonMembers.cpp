/*
 * Looks a member up once and tests its kind before the cast, so that an unexpected document ends
 * in an empty value.
 */
#include "plugins/support/JsonMembers.h"

#include "json/Elements.h"

namespace plugins {
namespace auth {

std::string textOr(const json::Object& object, const char* name)
{
    auto found = object.Find(name);
    // The end test has to come first, since there is no element to ask for its kind when the name
    // is missing.
    return (found != object.end() && found->element.Is<json::String>())
               ? found->element.CastTo<json::String>().Value()
               : std::string();
}

json::Object objectOr(const json::Object& object, const char* name)
{
    auto found = object.Find(name);
    return (found != object.end() && found->element.Is<json::Object>())
               ? found->element.CastTo<json::Object>()
               : json::Object();
}

} // namespace auth
} // namespace plugins
