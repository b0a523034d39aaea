#include "plugins/virtualdriveoperations/RequestBody.h"

#include "common/JsonConstants.h"
#include "json/Elements.h"

namespace plugins {
namespace vdops {

using JC = constants::JsonConstants;

bool booleanMember(const json::Object& object, const char* name)
{
    const auto member = object.Find(name);
    if (member == object.end() || !member->element.Is<json::Boolean>()) {
        return false;
    }
    const json::Boolean& flag = member->element;
    return flag.Value();
}

bool destructiveConfirmed(const json::Object& request)
{
    if (!hasMember(request, JC::PARAMETERS)) {
        return false;
    }
    const json::Object& parameters = request[JC::PARAMETERS];
    return booleanMember(parameters, JC::IS_DESTRUCTIVE);
}

bool hasMember(const json::Object& object, const char* name)
{
    return object.Find(name) != object.end();
}

} // namespace vdops
} // namespace plugins
