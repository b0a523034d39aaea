/*
 * Asks the host in two calls on the caller's client: it lists the instances of the authorization
 * class, then invokes the check on the first one's path with the user name as a string parameter.
 */
#include "compat/cim/CimPermissions.h"

#include "compat/cim/CimException.h"

#include <vector>

namespace cim {

namespace {
const char* const CIM_V2 = "root/cimv2";
const char* const AUTHORIZATION_CLASS = "VMware_UserAuthorizationService";
const char* const CHECK_PERMISSIONS = "CheckPermissions";
const std::uint32_t MAY_WRITE = 5;
} // namespace

bool userMayChangeSystem(CimClient& client, const std::string& user)
{
    const std::vector<CimInstance> services =
        client.enumerateInstances(CIM_V2, AUTHORIZATION_CLASS, true, true, false, false);
    if (services.empty()) {
        throw CimException(CimException::CimError, "no VMware_UserAuthorizationService instance",
                           CIM_ERR_NOT_FOUND);
    }
    const CimMethodResult result = client.invokeMethod(CIM_V2, services.front().path, CHECK_PERMISSIONS,
                                                       {{"User", CimValue::string(user)}});
    std::uint32_t answer = 0;
    // A return value that does not convert to a number counts as a refusal, not as an error.
    return result.returnValue.toUint32(answer) && answer == MAY_WRITE;
}

} // namespace cim
