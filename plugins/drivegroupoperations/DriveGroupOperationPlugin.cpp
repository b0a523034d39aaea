// The drive-group operation plugin: its REST table.
#include "plugins/drivegroupoperations/DriveGroupOperationPlugin.h"

#include "plugins/drivegroupoperations/DriveGroupOperationBodies.h"

#include "utils/Logger.h"

namespace plugins {

// The routes are bound to this instance here, so the handlers run on the object that holds the
// current command.
DriveGroupOperationPlugin::DriveGroupOperationPlugin(http::HTTPCommand* command, const BasePluginProxy* proxy)
    : BasePlugin(command, proxy)
{
    LOG_FUNCTION_ENTRY();
    utils::formatted_log_t(utils::FUNCTION_ENTRY, "plugins::DriveGroupOperationPlugin::initializePluginApis");
    bindRoutes(this, routes());
}

DriveGroupOperationPlugin::~DriveGroupOperationPlugin()
{
    LOG_FUNCTION_ENTRY();
}

const RouteTable<DriveGroupOperationPlugin>& DriveGroupOperationPlugin::routes()
{
    using P = DriveGroupOperationPlugin;
    using http::RestApi;
    // Has to stand before the table, whose paths are built from it during initialisation.
    static const std::string o =
        "/servers/{server_id}/controllers/{controller_id}/drivegroups/{drivegroup_id}/operations";
    // Reading a descriptor needs only a session, while each POST needs full access and names the
    // body contract its handler checks. The GET rows carry ContentByAccess because the same URI
    // answers differently by access level: the allowed flags turn false without full access. A new
    // POST needs its contract here, since keepsDeclaredBody is given no contract by the handler.
    static const RouteTable<P> table = {
        {RestApi::GET, o + "/MIGRATION", Access::Session, &P::getDriveGroupMigrationOperation,
         Terms::ContentByAccess},
        {RestApi::POST, o + "/MIGRATION", Access::Full, &P::postDriveGroupMigrationOperation,
         dgops::migrationBody()},
        {RestApi::GET, o + "/PROTECTION", Access::Session, &P::getDriveGroupProtectionOperation,
         Terms::ContentByAccess},
        {RestApi::POST, o + "/PROTECTION", Access::Full, &P::postDriveGroupProtectionOperation,
         dgops::protectionBody()},
        {RestApi::GET, o + "/CONFIGURATION", Access::Session, &P::getDriveGroupConfigurationOperation,
         Terms::ContentByAccess},
        {RestApi::GET, o + "/TRANSPORT-READY", Access::Session, &P::getTransportReadyOperation,
         Terms::ContentByAccess},
        {RestApi::POST, o + "/TRANSPORT-READY", Access::Full, &P::postTransportRedyOperation,
         dgops::transportReadyBody()},
        {RestApi::GET, o + "/HIDE", Access::Session, &P::getDriveGroupHideOperation, Terms::ContentByAccess},
        {RestApi::POST, o + "/HIDE", Access::Full, &P::postDriveGroupHideOperation, dgops::hideBody()},
        {RestApi::GET, o + "/SECURITY", Access::Session, &P::getDriveGroupSecurityOperation,
         Terms::ContentByAccess},
        {RestApi::GET, o, Access::Session, &P::getDriveGroupOperations, Terms::ContentByAccess},
    };
    // Shared by all instances and built once, so it must hold nothing that belongs to one request.
    return table;
}

} // namespace plugins
