#pragma once

// The foreign configurations of one controller: what the controller's
// drives carry from other controllers, its import and its discard.
//   0 GET    C/foreignconfiguration                              scan document
//   1 GET    servers/{server_id}/controller/{controller_id}/foreignconfiguration
//   2 DELETE C/foreignconfiguration                              clear all
//   3 POST   C/foreignconfiguration                              import all
//   4 GET    servers/{server_id}/controller/{controller_id}/foreignconfigcount
//   5 GET    servers/{server_id}/controller/{controller_id}/readconfigafterimport
//   6 GET    servers/{server_id}/controller/{controller_id}/foreignsparedisks
// with C = /servers/{server_id}/controllers/{controller_id}. The templates
// without a leading "/" are reached only when the configured URI prefix ends
// with "/".
//
// The scan lives in ForeignConfigScan.cpp, import and clear in
// ForeignConfigChanges.cpp, the older resources 4 to 6 in
// ForeignConfigLegacy.cpp.

#include "plugins/framework/BasePlugin.h"
#include "plugins/framework/ElementIds.h"
#include "plugins/framework/RouteTable.h"
#include "plugins/support/Reply.h"

#include "hubrex_export.h"

#include <cstdint>
#include <optional>
#include <string>

struct _COMMAND_HELPER_INFO;

namespace plugins {

namespace support {
class ConfigDataView;
class LogicalDriveRecordView;
} // namespace support

class HUBREX_EXPORT ForeignConfigPlugin : public BasePlugin {
public:
    ForeignConfigPlugin(http::HTTPCommand* command, const BasePluginProxy* proxy);
    ~ForeignConfigPlugin() override;

    static const RouteTable<ForeignConfigPlugin>& routes();

private:
    using Status = http::HTTPCommand::HTTPStatus_;

    // What every handler takes from its request before it sends a command.
    struct Frame {
        std::string serverId;
        std::string controllerText;   // as it stood in the request path
        ids::Controller controllerId; // within the opening's 16 bits
        std::string requestUri;
        std::string sessionId;
        const _COMMAND_HELPER_INFO* table = nullptr;
    };

    // Frame steps (plugins/model/OpeningFrame.h): request URI and session,
    // the path values (400/404 69633) and the command table (500 5057).
    // False once answered.
    bool openFrame(const RequestTarget& params, support::Reply& reply, Frame& frame) const;
    // 500 with the code of a failed command's status.
    static Status commandFailure(support::Reply& reply, const Frame& frame, int status);

    Status scanForeignConfiguration(const RequestTarget& params, const json::Object& request,
                                    json::Object& response);
    // The scan's answer for the frame's controller (steps after the frame),
    // opened from the path values `params`.
    Status scanDocument(const RequestTarget& params, const Frame& frame, json::Object& response) const;
    // The scan's answer into `document` as its own request gives it; 0 when
    // it answered 200, else its HTTP status.
    std::uint16_t getForeignConfigCount(const RequestTarget& params, const Frame& frame,
                                        json::Object& document) const;
    Status clearForeignConfiguration(const RequestTarget& params, const json::Object& request,
                                     json::Object& response);
    Status importForeignConfiguration(const RequestTarget& params, const json::Object& request,
                                      json::Object& response);

    // The older foreign-configuration document and its builders
    // (ForeignConfigDocument.cpp).
    Status getForeignConfiguration(const RequestTarget& params, const json::Object& request,
                                   json::Object& response);
    // Writes "raidLevel", "encryptionType" and "logicalDriveInfo" of `group`
    // from the logical drives whose first span is on array `ref`; the
    // primary level of the first drive whose level names none, where the
    // writing stops.
    std::optional<std::uint8_t> addLogicalDriveInfo(const Frame& frame, const std::string& type,
                                                    const support::ConfigDataView& config,
                                                    json::Object& group, std::uint16_t ref) const;
    // The drive's RAID level text; none for a primary level that names no level.
    std::optional<std::string> getRaidLevelText(const Frame& frame, const std::string& type,
                                                const support::LogicalDriveRecordView& ld) const;
    // Appends the span object of array `ref`; 0 when a member drive reports
    // itself foreign, else 1.
    std::uint16_t addSpanInfo(const Frame& frame, const support::ConfigDataView& config, std::uint16_t ref,
                              json::Array& spans) const;
    // "configured" and "total" of array `ref` (512-byte blocks).
    static json::Object storageInfo(const support::ConfigDataView& config, std::uint8_t ref);

    // The older resources (ForeignConfigLegacy.cpp).
    Status foreignConfigCount(const RequestTarget& params, const json::Object& request,
                              json::Object& response);
    Status readConfigAfterImport(const RequestTarget& params, const json::Object& request,
                                 json::Object& response);
    Status foreignSpareDisks(const RequestTarget& params, const json::Object& request,
                             json::Object& response);

    // The count of foreign configurations the scan record states (slot
    // 156); the command's status, the count 0 on a failure.
    static int scanCount(const Frame& frame, std::uint32_t& count);
    // GET `path` in process into `document`: 200, or the child's status.
    // The device id is not used.
    std::uint16_t getResourceJson(json::Object& document, std::uint16_t deviceId,
                                  const std::string& path) const;

    // The controller's type from the server's SAS-address list
    // (plugins/model/ControllerSasAddresses.h); empty when the list cannot be
    // read or does not hold the controller. `listed` tells whether it was read.
    std::string controllerType(const Frame& frame, bool& listed) const;
};

} // namespace plugins
