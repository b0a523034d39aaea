#pragma once

// The health of a controller's storage elements and of the whole server:
//   POST /servers/{server_id}/controllers/{controller_id}/health
// with a body naming the element ("type", "details", "uri" and the type's
// own members). The answer is the health result object: "state" ("OPTIMAL",
// "NEED-ATTENTION", "CRITICAL") and, on request, "details" with the issues
// that explain it; a successful answer carries no "status".
//
// The serving functions live beside this file: EnergyPackHealth.cpp
// (ENERGYPACK, CONNECTOR), DeviceHealth.cpp (VIRTUAL-DRIVE), ServerHealth.cpp
// (SYSTEM, SYSTEMDETAIL) and HealthIssues.cpp (the affected drives of a
// virtual drive); the controller's (CONTROLLER), the drive group's
// (DRIVE-GROUP), the drive's (PHYSICAL-DEVICE) and the issues are
// plugins/model's (ControllerHealth.h, DriveGroupHealth.h, DriveHealth.h,
// HealthIssue.h).

#include "plugins/framework/BasePlugin.h"
#include "plugins/framework/RouteTable.h"
#include "plugins/model/HealthFindings.h"
#include "plugins/model/HealthIssue.h"
#include "plugins/model/HealthSpec.h"
#include "plugins/support/Reply.h"

#include "hubrex_export.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

struct _COMMAND_HELPER_INFO;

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

    // --- Serving functions (each returns the HTTP status it answers) ---
    Status getEnergyPackHealthStatus(const Request& r, json::Object& response);
    Status getConnectorHealthStatus(const Request& r, json::Object& response);
    Status getVirtualDriveHealthStatus(const Request& r, std::uint16_t virtualDriveId, bool isForeign,
                                       json::Object& response);
    Status getServerHealthStatus(const Request& r, bool cluster, json::Object& response);
    Status getServerDetailHealthStatus(const Request& r, json::Object& response);

    // The foreign virtual drive's state byte; false once answered.
    bool foreignVirtualDriveState(const Request& r, std::uint16_t virtualDriveId, support::Reply& reply,
                                  std::uint8_t& state);
    // The controller indexes of the server (slot 0); false once answered.
    bool controllerIndexes(const Request& r, support::Reply& reply, std::vector<std::uint16_t>& indexes);
    // The request of controller `index` for the server roll-ups.
    static Request controllerRequest(const Request& server, std::uint16_t index, const std::string& uri);

    // --- Issues (HealthIssues.cpp) ---
    // The member drives of virtual drive `drivePart` ("3" or "f3") whose
    // health is not OPTIMAL, and the state text of the last of them. Throws
    // utils::PluginException when the member-drive list cannot be read.
    void getAffectedPdsUriList(const Request& r, const std::string& drivePart, std::string& stateText,
                               std::vector<model::AffectedElement>& drives) const;

    // A failed controller command: 500 with the code and description of its status.
    static Status commandFailure(support::Reply& reply, const Request& r, int status)
    {
        return model::healthCommandFailure(reply, r, status);
    }
};

} // namespace plugins
