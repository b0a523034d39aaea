// The older logical-drive plugin: its REST table.
#include "plugins/logicaldrive/LogicalDrivesPlugin.h"

#include "plugins/logicaldrive/VirtualDriveBodies.h"
#include "plugins/model/HandlerSteps.h"

#include "utils/Logger.h"

namespace plugins {

LogicalDrivesPlugin::LogicalDrivesPlugin(http::HTTPCommand* command, const BasePluginProxy* proxy,
                                         const VirtualDriveBuilders& builders)
    : BasePlugin(command, proxy), m_builders(builders)
{
    LOG_FUNCTION_ENTRY();
    // The table holds pointers to member functions, which need an object to run on; binding it
    // here supplies this instance.
    bindRoutes(this, routes());
}

LogicalDrivesPlugin::~LogicalDrivesPlugin() = default;

const RouteTable<LogicalDrivesPlugin>& LogicalDrivesPlugin::routes()
{
    using P = LogicalDrivesPlugin;
    using http::RestApi;
    // Built once, at the first call, and ahead of the table, whose rows append their own ends to
    // this common path.
    static const std::string c = "/servers/{server_id}/controllers/{controller_id}";
    // The rows stand in the order the header numbers. The four GET rows ask for a session; the
    // POST, which creates a drive, asks for full access and brings the contract of its body.
    static const RouteTable<P> table = {
        {RestApi::GET, "/controller/{controller_id}/logicaldrives", Access::Session, &P::getLogicalDrives},
        {RestApi::GET, c + "/virtualdrives/{virtualdrive_id}/operations1", Access::Session,
         &P::getLogicalDriveOperations, Terms::ContentByAccess},
        {RestApi::GET, c + "/virtualdrives1", Access::Session, &P::getLogicalDriveList},
        {RestApi::GET, "/controller/{controller_id}/drivegroup/{drivegroup_id}/freeholes", Access::Session,
         &P::getFreeHoles},
        {RestApi::POST, "/controller/{controller_id}/virtualdrives", Access::Full, &P::createLogicalDrive,
         vdrive::holeCreationBody()},
    };
    return table;
}

} // namespace plugins
