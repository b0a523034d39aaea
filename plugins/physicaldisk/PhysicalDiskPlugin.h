#pragma once

// The physical-drive plugin: every resource of one physical drive of a
// controller (its document, its support information for other plugins, the
// global hot-spare update, its operations) and the drive lists of a
// controller and of a drive group. Its REST table has 27 rows.
//
// The GET handlers of the drive operations answer whole descriptors and keep
// nothing on the object, so the drive's operations list may call them one
// after another on the same object: each takes "self"."uri" from the
// command's request URI at the time of the call and writes "value" whenever
// it answers 200.

#include "plugins/framework/BasePlugin.h"
#include "plugins/physicaldisk/DriveNeighbours.h"

#include "hubrex_export.h"

namespace plugins {

class HUBREX_EXPORT PhysicalDiskPlugin : public BasePlugin {
public:
    PhysicalDiskPlugin(http::HTTPCommand* command, const BasePluginProxy* proxy,
                       const physicaldisk::DriveNeighbours& neighbours);
    ~PhysicalDiskPlugin() override;

    static const RouteTable<PhysicalDiskPlugin>& routes();

    // The other families' builders its drive requests answer with.
    const physicaldisk::DriveNeighbours& neighbours() const { return m_neighbours; }

private:
    using Status = http::HTTPCommand::HTTPStatus_;

    // GET /servers/{server_id}/controllers/{controller_id}/physicalDevices/{physical_device_id}
    Status getPhysicalDiskInfo(const RequestTarget& params, const json::Object& request,
                               json::Object& response);
    // GET /servers/{server_id}/controllers/{controller_id}/physicalDevices
    Status getPhysicalDeviceList(const RequestTarget& params, const json::Object& request,
                                 json::Object& response);

    // GET .../physicalDevices/{physical_device_id}/operations: every
    // descriptor of the drive.
    Status getPhysicalDiskOperations(const RequestTarget& params, const json::Object& request,
                                     json::Object& response);

    // The drive operations, GET (descriptor) and POST (action) of
    // .../physicalDevices/{physical_device_id}/operations/<NAME>.
    Status getPhysicalDiskRebuildOperation(const RequestTarget& params, const json::Object& request,
                                           json::Object& response);
    Status setPhysicalDiskRebuildOperation(const RequestTarget& params, const json::Object& request,
                                           json::Object& response);
    Status getPhysicalDiskPatrolReadOperation(const RequestTarget& params, const json::Object& request,
                                              json::Object& response);
    Status getPhysicalDiskCopyBackOperation(const RequestTarget& params, const json::Object& request,
                                            json::Object& response);
    Status setPhysicalDiskCopyBackOperation(const RequestTarget& params, const json::Object& request,
                                            json::Object& response);
    Status getPhysicalDiskStateChangeOperation(const RequestTarget& params, const json::Object& request,
                                               json::Object& response);
    Status setPhysicalDiskStateChangeOperation(const RequestTarget& params, const json::Object& request,
                                               json::Object& response);
    Status getPhysicalDiskClearOperation(const RequestTarget& params, const json::Object& request,
                                         json::Object& response);
    Status setPhysicalDiskClearOperation(const RequestTarget& params, const json::Object& request,
                                         json::Object& response);
    Status getPhysicalDiskSecurityOperation(const RequestTarget& params, const json::Object& request,
                                            json::Object& response);
    Status setPhysicalDiskSecurityOperation(const RequestTarget& params, const json::Object& request,
                                            json::Object& response);
    Status getPhysicalDiskLocateOperation(const RequestTarget& params, const json::Object& request,
                                          json::Object& response);
    Status setPhysicalDiskLocateOperation(const RequestTarget& params, const json::Object& request,
                                          json::Object& response);
    Status getPhysicalDiskRemovalOperation(const RequestTarget& params, const json::Object& request,
                                           json::Object& response);
    Status setPhysicalDiskRemovalOperation(const RequestTarget& params, const json::Object& request,
                                           json::Object& response);
    Status getPhysicalDiskSpareOperation(const RequestTarget& params, const json::Object& request,
                                         json::Object& response);
    Status setPhysicalDiskSpareOperation(const RequestTarget& params, const json::Object& request,
                                         json::Object& response);
    Status getPhysicalDiskEraseOperation(const RequestTarget& params, const json::Object& request,
                                         json::Object& response);
    Status setPhysicalDiskEraseOperation(const RequestTarget& params, const json::Object& request,
                                         json::Object& response);
    Status getPhysicalDiskInitOp(const RequestTarget& params, const json::Object& request,
                                 json::Object& response);
    Status setPhysicalDiskInitOp(const RequestTarget& params, const json::Object& request,
                                 json::Object& response);

    // GET .../drivegroups/{drivegroup_id}/physicaldevices: the drives of a drive group.
    Status getDriveGroupPhysicalDevices(const RequestTarget& params, const json::Object& request,
                                        json::Object& response);
    // PUT /controller/{controller_id}/physicaldevice/{physical_device_id}
    // {"hotSpare": bool}: a global hot spare made or removed (local server).
    Status setGlobalSpare(const RequestTarget& params, const json::Object& request, json::Object& response);

    // GET /controller/{controller_id}/physicaldevice/{physical_device_id}/support_
    // (in-process callers; the local server's drive).
    Status getPhysicalDiskSupportInfo(const RequestTarget& params, const json::Object& request,
                                      json::Object& response);

    const physicaldisk::DriveNeighbours m_neighbours;
};

} // namespace plugins
