#pragma once

// The legacy drive-group resources under /controller/{controller_id}: the
// drive-group list and a drive group's physical and logical drives. They
// answer 200 with no members (the flash utilization reads them as empty).

#include "plugins/framework/BasePlugin.h"
#include "plugins/framework/RouteTable.h"

#include "hubrex_export.h"

namespace plugins {

class HUBREX_EXPORT LegacyDriveGroupsPlugin : public BasePlugin {
public:
    LegacyDriveGroupsPlugin(http::HTTPCommand* command, const BasePluginProxy* proxy);
    ~LegacyDriveGroupsPlugin() override;

    //   GET /controller/{controller_id}/drivegroups
    //   GET /controller/{controller_id}/drivegroup/{drivegroup_id}/physicalDisks
    //   GET /controller/{controller_id}/drivegroup/{drivegroup_id}/logicalDrives
    static const RouteTable<LegacyDriveGroupsPlugin>& routes();

private:
    using Status = http::HTTPCommand::HTTPStatus_;

    Status getDriveGroups(const ParameterMap& params, const json::Object& request, json::Object& response);
    Status getDriveGroupPDInfo(const ParameterMap& params, const json::Object& request,
                               json::Object& response);
    Status getDriveGroupLDInfo(const ParameterMap& params, const json::Object& request,
                               json::Object& response);
};

} // namespace plugins
