#include "plugins/virtualdriveoperations/RequestBody.h"

#include "common/JsonConstants.h"
#include "plugins/support/MemberReads.h"
#include "json/Elements.h"

namespace plugins {
namespace vdops {

using JC = constants::JsonConstants;

bool destructiveConfirmed(const json::Object& request)
{
    if (!hasMember(request, JC::PARAMETERS)) {
        return false;
    }
    const json::Object& parameters = request[JC::PARAMETERS];
    return support::booleanAt(parameters, JC::IS_DESTRUCTIVE);
}

bool hasMember(const json::Object& object, const char* name)
{
    return object.Find(name) != object.end();
}

} // namespace vdops
} // namespace plugins
