#pragma once

// The older logical-drive plugin: the logical-drive list, the first-version
// virtual-drive list and operations list, the free holes of a drive group
// and the creation of a virtual drive on a free hole.

#include "plugins/framework/BasePlugin.h"
#include "plugins/logicaldrive/VirtualDriveBuilders.h"

#include "hubrex_export.h"

namespace plugins {

class HUBREX_EXPORT LogicalDrivesPlugin : public BasePlugin {
public:
    LogicalDrivesPlugin(http::HTTPCommand* command, const BasePluginProxy* proxy,
                        const VirtualDriveBuilders& builders);
    ~LogicalDrivesPlugin() override;

    // The REST table, C = /servers/{server_id}/controllers/{controller_id}:
    //   0 GET  /controller/{controller_id}/logicaldrives                   logical-drive list
    //   1 GET  C/virtualdrives/{virtualdrive_id}/operations1               operations of a virtual drive
    //   2 GET  C/virtualdrives1                                            first-version virtual-drive list
    //   3 GET  /controller/{controller_id}/drivegroup/{drivegroup_id}/freeholes  free holes
    //   4 POST /controller/{controller_id}/virtualdrives                   create on a free hole
    static const RouteTable<LogicalDrivesPlugin>& routes();

private:
    using Status = http::HTTPCommand::HTTPStatus_;

    // The older lists (LegacyVirtualDriveLists.cpp): links to the drives of
    // the local server's controller, and the drives' documents.
    Status getLogicalDrives(const RequestTarget& params, const json::Object& request, json::Object& response);
    Status getLogicalDriveList(const RequestTarget& params, const json::Object& request,
                               json::Object& response);
    Status getLogicalDriveOperations(const RequestTarget& params, const json::Object& request,
                                     json::Object& response);
    // FreeHoles.cpp.
    Status getFreeHoles(const RequestTarget& params, const json::Object& request, json::Object& response);
    // FreeHoleCreation.cpp.
    Status createLogicalDrive(const RequestTarget& params, const json::Object& request,
                              json::Object& response);

    const VirtualDriveBuilders m_builders;
};

} // namespace plugins
