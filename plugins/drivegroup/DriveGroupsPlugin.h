#pragma once

// The drive-groups plugin: the drive groups of a controller (its own or,
// with the query foreign=1, those of its foreign configurations), their
// creation, and the legacy drive-group listing.

#include "plugins/framework/BasePlugin.h"
#include "plugins/framework/RouteTable.h"

#include "hubrex_export.h"

namespace plugins {

class HUBREX_EXPORT DriveGroupsPlugin : public BasePlugin {
public:
    DriveGroupsPlugin(http::HTTPCommand* command, const BasePluginProxy* proxy);
    ~DriveGroupsPlugin() override;

    // The REST table, C = /servers/{server_id}/controllers/{controller_id}:
    //   0 GET  /controller/{controller_id}/drivegroups   legacy: 200 with {}
    //   1 GET  C/drivegroups                             the drive-group list
    //   2 POST C/drivegroups                             create a drive group
    static const RouteTable<DriveGroupsPlugin>& routes();

private:
    using Status = http::HTTPCommand::HTTPStatus_;

    // This file.
    Status getDriveGroups(const RequestTarget& params, const json::Object& request, json::Object& response);
    // DriveGroupList.cpp.
    Status getDriveGroupList(const RequestTarget& params, const json::Object& request,
                             json::Object& response);
    // DriveGroupCreation.cpp.
    Status createDriveGroup(const RequestTarget& params, const json::Object& request, json::Object& response);
};

} // namespace plugins
