/*
 * Looks up one member of a request and takes it only when it has the wanted type, so a wrong type
 * counts as missing.
 */
#include "plugins/controlleroperations/RequestMembers.h"

#include "json/Elements.h"

namespace plugins {
namespace ctrlops {

std::string textMember(const json::Object& request, const char* name)
{
    auto member = request.Find(name);
    return member != request.end() && member->element.Is<json::String>()
               ? member->element.CastTo<json::String>().Value()
               : std::string();
}

bool objectMember(const json::Object& request, const char* name, const json::Object*& object)
{
    auto member = request.Find(name);
    if (member == request.end() || !member->element.Is<json::Object>()) {
        return false;
    }
    // Points into the request, which must outlive it; on false the caller's pointer stays
    // untouched.
    object = &member->element.CastTo<json::Object>();
    return true;
}

} // namespace ctrlops
} // namespace plugins
