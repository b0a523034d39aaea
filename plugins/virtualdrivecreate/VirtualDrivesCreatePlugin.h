#pragma once

// The virtual-drive creation plugin: new virtual drives on one controller,
// on new drive groups built from named physical drives.

#include "plugins/framework/BasePlugin.h"
#include "plugins/framework/RouteTable.h"

#include "hubrex_export.h"

namespace plugins {

class HUBREX_EXPORT VirtualDrivesCreatePlugin : public BasePlugin {
public:
    VirtualDrivesCreatePlugin(http::HTTPCommand* command, const BasePluginProxy* proxy);
    ~VirtualDrivesCreatePlugin() override;

    // The REST table:
    //   0 POST /servers/{server_id}/controllers/{controller_id}/virtualdrives
    static const RouteTable<VirtualDrivesCreatePlugin>& routes();

private:
    using Status = http::HTTPCommand::HTTPStatus_;

    Status createVirtualDrives(const RequestTarget& params, const json::Object& request,
                               json::Object& response);
};

} // namespace plugins
