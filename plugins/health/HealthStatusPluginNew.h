#pragma once

// The health of a controller's storage elements and of the whole server:
//   POST /servers/{server_id}/controllers/{controller_id}/health
// with a body naming the element ("type", "details", "uri" and the type's
// own members). The answer is the health result object: "state" ("OPTIMAL",
// "NEED-ATTENTION", "CRITICAL") and, on request, "details" with the issues
// that explain it; a successful answer carries no "status".
//
// The serving functions are plugins/model's, which the documents that state
// an element's health call too: the energy pack's (ENERGYPACK,
// EnergyPackHealth.h), the controller's (CONTROLLER, ControllerHealth.h),
// the drive group's (DRIVE-GROUP, DriveGroupHealth.h), the drive's
// (PHYSICAL-DEVICE, DriveHealth.h), the server's (SYSTEM, SYSTEMDETAIL,
// ServerHealth.h), the virtual drive's (VIRTUAL-DRIVE, VirtualDriveHealth.h)
// and the issues (HealthIssue.h); a connector's (CONNECTOR) is answered
// beside this file, in ConnectorHealth.cpp.

#include "plugins/framework/BasePlugin.h"
#include "plugins/framework/RouteTable.h"
#include "plugins/model/HealthIssue.h"

#include "hubrex_export.h"

namespace plugins {

class HUBREX_EXPORT HealthStatusPluginNew : public BasePlugin {
public:
    HealthStatusPluginNew(http::HTTPCommand* command, const BasePluginProxy* proxy);
    ~HealthStatusPluginNew() override;

    static const RouteTable<HealthStatusPluginNew>& routes();

private:
    using Status = http::HTTPCommand::HTTPStatus_;

    // One element's health request: the path's values, the checked body
    // values and what every serving function reads.
    using Request = model::HealthRequest;

    Status getHealth(const RequestTarget& params, const json::Object& request, json::Object& response);

    // A connector has no health of its own: 200 with nothing.
    Status getConnectorHealthStatus(const Request& r, json::Object& response);
};

} // namespace plugins
