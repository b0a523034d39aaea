#pragma once

// Whether a user may change a VMware host: its CIM server's
// VMware_UserAuthorizationService (root/cimv2) answers CheckPermissions for
// the user with 5. Throws CimException on a CIM failure, and CimError
// (CIM_ERR_NOT_FOUND) when the host has no such service.

#include "compat/cim/CimClient.h"

#include <string>

namespace cim {

bool userMayChangeSystem(CimClient& client, const std::string& user);

} // namespace cim
