/*
 * Reads the flag with which a request body confirms a destructive operation, looked up under
 * "parameters" with the lenient boolean read.
 */
#include "plugins/virtualdriveoperations/RequestBody.h"

#include "common/JsonConstants.h"
#include "plugins/support/MemberReads.h"
#include "json/Elements.h"

namespace plugins {
namespace vdops {

using JC = constants::JsonConstants;

bool destructiveConfirmed(const json::Object& request)
{
    return support::booleanAt(request, JC::PARAMETERS, JC::IS_DESTRUCTIVE);
}

} // namespace vdops
} // namespace plugins
