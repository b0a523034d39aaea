#include "plugins/physicaldisk/PhysicalDiskPlugin.h"

#include "utils/Logger.h"

namespace plugins {

using http::RestApi;

PhysicalDiskPlugin::PhysicalDiskPlugin(http::HTTPCommand* command, const BasePluginProxy* proxy)
    : BasePlugin(command, proxy)
{
    utils::formatted_log_t(utils::FUNCTION_ENTRY, "plugins::PhysicalDiskPlugin::PhysicalDiskPlugin");
    bindRoutes(this, routes());
}

PhysicalDiskPlugin::~PhysicalDiskPlugin()
{
    utils::formatted_log_t(utils::FUNCTION_ENTRY, "plugins::PhysicalDiskPlugin::~PhysicalDiskPlugin");
}

const RouteTable<PhysicalDiskPlugin>& PhysicalDiskPlugin::routes()
{
    static const std::string controller = "/servers/{server_id}/controllers/{controller_id}";
    static const std::string drive = controller + "/physicalDevices/{physical_device_id}";
    static const std::string operations = drive + "/operations";
    static const std::string legacyDrive = "/controller/{controller_id}/physicaldevice/{physical_device_id}";
    // The position of a row is the index of its REST API: keep the order.
    static const RouteTable<PhysicalDiskPlugin> table = {
        {RestApi::GET, drive, true, &PhysicalDiskPlugin::getPhysicalDiskInfo},
        {RestApi::GET, legacyDrive + "/support_", true, &PhysicalDiskPlugin::getPhysicalDiskSupportInfo},
        {RestApi::PUT, legacyDrive, true, &PhysicalDiskPlugin::setGlobalSpare},
        {RestApi::GET, operations, true, &PhysicalDiskPlugin::getPhysicalDiskOperations},
        {RestApi::GET, operations + "/REBUILD", true, &PhysicalDiskPlugin::getPhysicalDiskRebuildOperation},
        {RestApi::GET, operations + "/COPYBACK", true, &PhysicalDiskPlugin::getPhysicalDiskCopyBackOperation},
        {RestApi::GET, operations + "/STATE-CHANGE", true,
         &PhysicalDiskPlugin::getPhysicalDiskStateChangeOperation},
        {RestApi::GET, operations + "/CLEAR", true, &PhysicalDiskPlugin::getPhysicalDiskClearOperation},
        {RestApi::GET, operations + "/LOCATE", true, &PhysicalDiskPlugin::getPhysicalDiskLocateOperation},
        {RestApi::GET, operations + "/REMOVAL", true, &PhysicalDiskPlugin::getPhysicalDiskRemovalOperation},
        {RestApi::GET, operations + "/SPARE", true, &PhysicalDiskPlugin::getPhysicalDiskSpareOperation},
        {RestApi::GET, operations + "/ERASE", true, &PhysicalDiskPlugin::getPhysicalDiskEraseOperation},
        {RestApi::POST, operations + "/REBUILD", true, &PhysicalDiskPlugin::setPhysicalDiskRebuildOperation},
        {RestApi::POST, operations + "/COPYBACK", true,
         &PhysicalDiskPlugin::setPhysicalDiskCopyBackOperation},
        {RestApi::POST, operations + "/STATE-CHANGE", true,
         &PhysicalDiskPlugin::setPhysicalDiskStateChangeOperation},
        {RestApi::POST, operations + "/CLEAR", true, &PhysicalDiskPlugin::setPhysicalDiskClearOperation},
        {RestApi::POST, operations + "/LOCATE", true, &PhysicalDiskPlugin::setPhysicalDiskLocateOperation},
        {RestApi::POST, operations + "/REMOVAL", true, &PhysicalDiskPlugin::setPhysicalDiskRemovalOperation},
        {RestApi::POST, operations + "/SPARE", true, &PhysicalDiskPlugin::setPhysicalDiskSpareOperation},
        {RestApi::POST, operations + "/ERASE", true, &PhysicalDiskPlugin::setPhysicalDiskEraseOperation},
        {RestApi::GET, operations + "/PATROL-READ", true,
         &PhysicalDiskPlugin::getPhysicalDiskPatrolReadOperation},
        {RestApi::POST, operations + "/SECURITY", true,
         &PhysicalDiskPlugin::setPhysicalDiskSecurityOperation},
        {RestApi::GET, operations + "/SECURITY", true, &PhysicalDiskPlugin::getPhysicalDiskSecurityOperation},
        {RestApi::GET, controller + "/physicalDevices", true, &PhysicalDiskPlugin::getPhysicalDeviceList},
        {RestApi::GET, controller + "/drivegroups/{drivegroup_id}/physicaldevices", true,
         &PhysicalDiskPlugin::getDriveGroupPhysicalDevices},
        {RestApi::GET, operations + "/INITIALIZATION", true, &PhysicalDiskPlugin::getPhysicalDiskInitOp},
        {RestApi::POST, operations + "/INITIALIZATION", true, &PhysicalDiskPlugin::setPhysicalDiskInitOp},
    };
    return table;
}

} // namespace plugins
