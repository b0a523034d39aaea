#pragma once

// The physical-devices plugin: GET /controller/{controller_id}/physicaldevices,
// the devices of a controller sorted into disks, enclosures, backplanes, tape
// drives and CD-ROM drives (DeviceSummary.h), with a count and one URI per
// device. The path names no server: the summary is that of the local server.

#include "plugins/framework/BasePlugin.h"

#include "hubrex_export.h"

namespace plugins {

class HUBREX_EXPORT PhysicalDevicesPlugin : public BasePlugin {
public:
    PhysicalDevicesPlugin(http::HTTPCommand* command, const BasePluginProxy* proxy);
    ~PhysicalDevicesPlugin() override;

    static const RouteTable<PhysicalDevicesPlugin>& routes();

private:
    http::HTTPCommand::HTTPStatus_
    getPhysicalDevicesInfo(const RequestTarget& params, const json::Object& request, json::Object& response);
};

} // namespace plugins
