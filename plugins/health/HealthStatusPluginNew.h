#pragma once

// The health of a controller's storage elements and of the whole server:
//   POST /servers/{server_id}/controllers/{controller_id}/health
// with a body naming the element ("type", "details", "uri" and the type's
// own members). The answer is the health result object: "state" ("OPTIMAL",
// "NEED-ATTENTION", "CRITICAL") and, on request, "details" with the issues
// that explain it; a successful answer carries no "status".
//
// The serving functions live beside this file: ControllerHealth.cpp
// (ENERGYPACK, CONNECTOR, CONTROLLER), DriveGroupHealth.cpp (DRIVE-GROUP),
// DeviceHealth.cpp (PHYSICAL-DEVICE, VIRTUAL-DRIVE), ServerHealth.cpp
// (SYSTEM, SYSTEMDETAIL) and HealthIssues.cpp (the issues, the affected
// drives and the connector text of a drive).

#include "plugins/framework/BasePlugin.h"
#include "plugins/framework/RouteTable.h"
#include "plugins/health/HealthFindings.h"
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
    struct Request {
        std::string serverId;
        std::uint16_t controllerId = 0;
        std::string controllerText; // the controller as child paths name it
        bool details = false;
        std::string uri;  // the element's URI, without query
        std::string tail; // what follows the server (and controller) in it
        std::string type;
        std::string requestUri;
        std::string session;
        const _COMMAND_HELPER_INFO* table = nullptr;
        const json::Object* spec = nullptr;
    };

    Status getHealth(const RequestTarget& params, const json::Object& request, json::Object& response);

    // --- Serving functions (each returns the HTTP status it answers) ---
    Status getEnergyPackHealthStatus(const Request& r, json::Object& response);
    Status getConnectorHealthStatus(const Request& r, json::Object& response);
    Status getControllerHealthStatus(const Request& r, json::Object& response);
    Status getDriveGroupHealthStatus(const Request& r, std::uint16_t driveGroupId, json::Object& response);
    Status getPhysicalDeviceHealthStatus(const Request& r, std::uint16_t deviceId, json::Object& response);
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
    // The issue of condition `key` about the affected elements with the
    // parameters; the recommendation's operations are fetched in process
    // from the controller of `r` and the element part of the first affected
    // element's URI.
    json::Object formIssue(const Request& r, const std::string& key,
                           const std::vector<health::AffectedElement>& affected,
                           json::Array parameters) const;
    // The texts of an issue's parameters, in order.
    static json::Array parametersOf(std::initializer_list<std::string> texts);
    // The member drives of virtual drive `drivePart` ("3" or "f3") whose
    // health is not OPTIMAL, and the state text of the last of them. Throws
    // utils::PluginException when the member-drive list cannot be read.
    void getAffectedPdsUriList(const Request& r, const std::string& drivePart, std::string& stateText,
                               std::vector<health::AffectedElement>& drives) const;
    // "<names>:<slot>:<device id>" of a drive record; names "-:-" off BK
    // controllers and whenever the connectors cannot be read.
    static std::string getPhysicalDiskConnector(const Request& r, const std::uint8_t* pdInfo);

    // --- Member findings (MemberFindings.cpp) ---
    // Reads drive `device` (or virtual drive `target`) of r's controller and
    // adds its finding, if its state has one, with the element's URI under
    // `controllerUri` and the parameters (controller, element id). Answers
    // the read's status; a virtual drive exposed as a drive adds nothing.
    int addDriveFinding(const Request& r, std::uint16_t device, const std::string& controllerUri,
                        health::HealthFindings& findings) const;
    int addVirtualDriveFinding(const Request& r, std::uint8_t target, const std::string& controllerUri,
                               health::HealthFindings& findings) const;
    // Adds the finding of r's energy pack as the pack's document states it,
    // without building that document: nothing when the document could not be
    // read (a refused controller id, a failed record read) or its health
    // finds nothing to report (ControllerHealth.cpp).
    void addEnergyPackFinding(const Request& r, health::HealthFindings& findings) const;

    // A failed controller command: 500 with the code and description of its status.
    static Status commandFailure(support::Reply& reply, const Request& r, int status);
};

} // namespace plugins
