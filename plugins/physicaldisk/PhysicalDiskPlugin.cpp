/*
 * Sets up the physical-drive plugin: its constructor binds the REST table that routes() builds,
 * and the handlers named there are members of the same class. Each row joins a method, a path
 * template, the access it demands and a handler, with a body contract where a request body is
 * expected. The GET rows ask for a session, the POST and PUT rows for full access. The table is
 * shared by all instances, while the neighbours belong to each one.
 */
#include "plugins/physicaldisk/PhysicalDiskPlugin.h"

#include "plugins/model/LocateTime.h"
#include "plugins/physicaldisk/DriveOperationBodies.h"

#include "utils/Logger.h"

namespace plugins {

using http::RestApi;

// The neighbours are copied into a const member, so the caller's object need not outlive the
// constructor. The base is built first, since bindRoutes ties the shared table to this instance.
PhysicalDiskPlugin::PhysicalDiskPlugin(http::HTTPCommand* command, const BasePluginProxy* proxy,
                                       const physicaldisk::DriveNeighbours& neighbours)
    : BasePlugin(command, proxy), m_neighbours(neighbours)
{
    LOG_FUNCTION_ENTRY();
    bindRoutes(this, routes());
}

PhysicalDiskPlugin::~PhysicalDiskPlugin()
{
    LOG_FUNCTION_ENTRY();
}

// Built on the first call and returned by reference from then on, so a change made here reaches
// every instance. A new row belongs at the end: one put in the middle would shift the index of
// every row after it. A new POST row needs its body contract beside the handler, as the existing
// ones have.
const RouteTable<PhysicalDiskPlugin>& PhysicalDiskPlugin::routes()
{
    // Each template extends the one before it, so these statics must keep their order. For
    // example, operations + "/ERASE" becomes
    // /servers/{server_id}/controllers/{controller_id}/physicalDevices/{physical_device_id}/operations/ERASE.
    static const std::string controller = "/servers/{server_id}/controllers/{controller_id}";
    static const std::string drive = controller + "/physicalDevices/{physical_device_id}";
    static const std::string operations = drive + "/operations";
    // The legacy template has no server part, so a handler bound to it has to supply the server
    // itself, as setGlobalSpare does with the local server id.
    static const std::string legacyDrive = "/controller/{controller_id}/physicaldevice/{physical_device_id}";
    // The locate contract comes from the shared model and is told which refusal to answer with,
    // here operationNotAllowed; the other contracts are made in their rows by functions of this
    // family.
    static const support::BodyContract locate = model::locateBody(&support::Reply::operationNotAllowed);
    // The position of a row is the index of its REST API: keep the order.
    static const RouteTable<PhysicalDiskPlugin> table = {
        {RestApi::GET, drive, Access::Session, &PhysicalDiskPlugin::getPhysicalDiskInfo},
        {RestApi::GET, legacyDrive + "/support_", Access::Session,
         &PhysicalDiskPlugin::getPhysicalDiskSupportInfo},
        {RestApi::PUT, legacyDrive, Access::Full, &PhysicalDiskPlugin::setGlobalSpare,
         physicaldisk::globalSpareBody()},
        {RestApi::GET, operations, Access::Session, &PhysicalDiskPlugin::getPhysicalDiskOperations,
         Terms::ContentByAccess},
        {RestApi::GET, operations + "/REBUILD", Access::Session,
         &PhysicalDiskPlugin::getPhysicalDiskRebuildOperation, Terms::ContentByAccess},
        {RestApi::GET, operations + "/COPYBACK", Access::Session,
         &PhysicalDiskPlugin::getPhysicalDiskCopyBackOperation, Terms::ContentByAccess},
        {RestApi::GET, operations + "/STATE-CHANGE", Access::Session,
         &PhysicalDiskPlugin::getPhysicalDiskStateChangeOperation, Terms::ContentByAccess},
        {RestApi::GET, operations + "/CLEAR", Access::Session,
         &PhysicalDiskPlugin::getPhysicalDiskClearOperation, Terms::ContentByAccess},
        {RestApi::GET, operations + "/LOCATE", Access::Session,
         &PhysicalDiskPlugin::getPhysicalDiskLocateOperation, Terms::ContentByAccess},
        {RestApi::GET, operations + "/REMOVAL", Access::Session,
         &PhysicalDiskPlugin::getPhysicalDiskRemovalOperation, Terms::ContentByAccess},
        {RestApi::GET, operations + "/SPARE", Access::Session,
         &PhysicalDiskPlugin::getPhysicalDiskSpareOperation, Terms::ContentByAccess},
        {RestApi::GET, operations + "/ERASE", Access::Session,
         &PhysicalDiskPlugin::getPhysicalDiskEraseOperation, Terms::ContentByAccess},
        {RestApi::POST, operations + "/REBUILD", Access::Full,
         &PhysicalDiskPlugin::setPhysicalDiskRebuildOperation, physicaldisk::rebuildBody()},
        {RestApi::POST, operations + "/COPYBACK", Access::Full,
         &PhysicalDiskPlugin::setPhysicalDiskCopyBackOperation, physicaldisk::copybackBody()},
        {RestApi::POST, operations + "/STATE-CHANGE", Access::Full,
         &PhysicalDiskPlugin::setPhysicalDiskStateChangeOperation, physicaldisk::stateChangeBody()},
        {RestApi::POST, operations + "/CLEAR", Access::Full,
         &PhysicalDiskPlugin::setPhysicalDiskClearOperation, physicaldisk::clearBody()},
        {RestApi::POST, operations + "/LOCATE", Access::Full,
         &PhysicalDiskPlugin::setPhysicalDiskLocateOperation, locate},
        {RestApi::POST, operations + "/REMOVAL", Access::Full,
         &PhysicalDiskPlugin::setPhysicalDiskRemovalOperation, physicaldisk::removalBody()},
        {RestApi::POST, operations + "/SPARE", Access::Full,
         &PhysicalDiskPlugin::setPhysicalDiskSpareOperation, physicaldisk::spareBody()},
        {RestApi::POST, operations + "/ERASE", Access::Full,
         &PhysicalDiskPlugin::setPhysicalDiskEraseOperation, physicaldisk::eraseBody()},
        {RestApi::GET, operations + "/PATROL-READ", Access::Session,
         &PhysicalDiskPlugin::getPhysicalDiskPatrolReadOperation},
        {RestApi::POST, operations + "/SECURITY", Access::Full,
         &PhysicalDiskPlugin::setPhysicalDiskSecurityOperation, physicaldisk::securityBody()},
        {RestApi::GET, operations + "/SECURITY", Access::Session,
         &PhysicalDiskPlugin::getPhysicalDiskSecurityOperation, Terms::ContentByAccess},
        {RestApi::GET, controller + "/physicalDevices", Access::Session,
         &PhysicalDiskPlugin::getPhysicalDeviceList},
        {RestApi::GET, controller + "/drivegroups/{drivegroup_id}/physicaldevices", Access::Session,
         &PhysicalDiskPlugin::getDriveGroupPhysicalDevices},
        {RestApi::GET, operations + "/INITIALIZATION", Access::Session,
         &PhysicalDiskPlugin::getPhysicalDiskInitOp, Terms::ContentByAccess},
        {RestApi::POST, operations + "/INITIALIZATION", Access::Full,
         &PhysicalDiskPlugin::setPhysicalDiskInitOp, physicaldisk::initializationBody()},
    };
    // The table has static storage, so the reference stays valid after the return.
    return table;
}

} // namespace plugins
