#pragma once

// The physical-disks list plugin: the disks of a controller, all of them or
// those of one enclosure. The two legacy lists (no server in their paths)
// answer for the local server with a URI per disk; the two newer ones hold
// each disk's whole document, taken from the single drive resource.

#include "plugins/framework/BasePlugin.h"

#include "hubrex_export.h"

#include <cstdint>
#include <string>

namespace plugins {

class HUBREX_EXPORT PhysicalDisksPlugin : public BasePlugin {
public:
    PhysicalDisksPlugin(http::HTTPCommand* command, const BasePluginProxy* proxy);
    ~PhysicalDisksPlugin() override;

    static const RouteTable<PhysicalDisksPlugin>& routes();

private:
    using Status = http::HTTPCommand::HTTPStatus_;

    // GET /controller/{controller_id}/physicaldisks
    Status getPhysicalDisksInfo(const RequestTarget& params, const json::Object& request,
                                json::Object& response);
    // GET /controller/{controller_id}/physicaldisks/enclosure/{enclosure_id}
    Status getPhysicalDisksInEnclosure(const RequestTarget& params, const json::Object& request,
                                       json::Object& response);
    // GET /servers/{server_id}/controllers/{controller_id}/physicaldevices1
    Status getPhysicalDeviceList(const RequestTarget& params, const json::Object& request,
                                 json::Object& response);
    // GET /servers/{server_id}/controllers/{controller_id}/enclosures/{enclosure_id}/{physicaldevices}
    Status getPhysicalDeviceinEnclosure(const RequestTarget& params, const json::Object& request,
                                        json::Object& response);

    // {"self", "properties", "uris"} of the single drive resource's "value".
    json::Object driveDocument(const std::string& serverId, const std::string& controllerText,
                               std::uint16_t deviceId) const;
};

} // namespace plugins
