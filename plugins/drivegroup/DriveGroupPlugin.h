#pragma once

// The drive-group plugin: one drive group of a controller (its document and
// its configuration service), the free spaces of a drive group and of a
// whole controller, and the legacy drive-group resources.

#include "plugins/framework/BasePlugin.h"
#include "plugins/framework/RouteTable.h"
#include "plugins/model/HandlerSteps.h"

#include "hubrex_export.h"

namespace plugins {

class HUBREX_EXPORT DriveGroupPlugin : public BasePlugin {
public:
    using Status = http::HTTPCommand::HTTPStatus_;

    DriveGroupPlugin(http::HTTPCommand* command, const BasePluginProxy* proxy);
    ~DriveGroupPlugin() override;

    // The REST table, C = /servers/{server_id}/controllers/{controller_id},
    // G = C/drivegroups/{drivegroup_id},
    // L = /controller/{controller_id}/drivegroup/{drivegroup_id}:
    //    0 GET  L                                 legacy: 200, body untouched
    //    1 GET  L/physicalDisks                   legacy: 200, body untouched
    //    2 GET  L/logicalDrives                   legacy: 200, body untouched
    //    3 GET  G                                 the drive-group document
    //    4 GET  G/physicaldevices1                its drives
    //    5 GET  G/virtualdrives1                  its virtual drives
    //    6 GET  G/spares                          its dedicated spares
    //    7 GET  G/freespaces                      its free spaces
    //    8 GET  G/freespaces/{freespace_id}       one of them
    //    9 GET  C/driveGroups/{drivegroup_id}/configurationservice
    //   10 POST G/operations/SECURITY             drive security on
    //   11 GET  C/freespaces                      the free spaces of the controller
    //   12 GET  C/freespaces/{freespace_id}       one of them
    static const RouteTable<DriveGroupPlugin>& routes();

    // The drive group's free-space list, built for the request whose URI and
    // session `target` holds (its server id set) from the path's values, as
    // its GET answers it; the drive group's configuration service builds on
    // it and on the drive-group document (model/DriveGroupResource.h).
    static Status driveGroupFreeSpaces(const BasePlugin& plugin, model::HandlerTarget target,
                                       const RequestTarget& params, json::Object& response);

private:
    // Legacy resources (this file).
    Status getDriveGroupInfo(const RequestTarget& params, const json::Object& request,
                             json::Object& response);
    Status getDriveGroupPDInfo(const RequestTarget& params, const json::Object& request,
                               json::Object& response);
    Status getDriveGroupLDInfo(const RequestTarget& params, const json::Object& request,
                               json::Object& response);
    // DriveGroupDocument.cpp.
    Status getDriveGroupData(const RequestTarget& params, const json::Object& request,
                             json::Object& response);
    // DriveGroupMemberLists.cpp.
    Status getDriveGroupPhysicalDevices(const RequestTarget& params, const json::Object& request,
                                        json::Object& response);
    Status getDriveGroupVirtualDrives(const RequestTarget& params, const json::Object& request,
                                      json::Object& response);
    Status getDriveGroupSpares(const RequestTarget& params, const json::Object& request,
                               json::Object& response);
    // DriveGroupConfigurationService.cpp.
    Status getDGConfigurationService(const RequestTarget& params, const json::Object& request,
                                     json::Object& response);
    // DriveGroupSecurityOperation.cpp.
    Status setDriveGroupSecurityOperation(const RequestTarget& params, const json::Object& request,
                                          json::Object& response);
    // FreeSpaceLists.cpp.
    Status getDriveGroupFreeSpaces(const RequestTarget& params, const json::Object& request,
                                   json::Object& response);
    Status getControllerFreeSpaces(const RequestTarget& params, const json::Object& request,
                                   json::Object& response);
    // FreeSpaceResource.cpp.
    Status getDriveGroupFreeSpaceData(const RequestTarget& params, const json::Object& request,
                                      json::Object& response);
    Status getControllerFreeSpaceData(const RequestTarget& params, const json::Object& request,
                                      json::Object& response);
};

} // namespace plugins
