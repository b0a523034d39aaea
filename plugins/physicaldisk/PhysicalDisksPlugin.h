#pragma once

// The physical-disks list plugin: the disks of a controller, all of them or
// those of one enclosure. The two legacy lists (no server in their paths)
// answer for the local server with a URI per disk; the two newer ones hold
// each disk's whole document as the single drive resource answers it.

#include "plugins/framework/BasePlugin.h"

#include "json/Builder.h"

#include "hubrex_export.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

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
    // GET /servers/{server_id}/controllers/{controller_id}/enclosures/{enclosure_id}/physicalDevices
    Status getPhysicalDeviceinEnclosure(const RequestTarget& params, const json::Object& request,
                                        json::Object& response);

    // {"self", "properties", "uris"} of each disk as the single drive
    // resource answers it (all three empty for a drive it has no document
    // of), built over the controller records read once for the list; each
    // an object that `add` has built.
    void addDriveDocuments(const std::function<void(const json::BuildObject&)>& add,
                           const std::vector<std::uint16_t>& disks, const std::string& serverId,
                           const std::string& controllerText, std::uint32_t controllerId,
                           const std::string& session) const;
};

} // namespace plugins
