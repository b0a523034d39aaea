// The drive-group operation plugin: its REST table.
#include "plugins/drivegroupoperations/DriveGroupOperationPlugin.h"

#include "utils/Logger.h"

namespace plugins {

DriveGroupOperationPlugin::DriveGroupOperationPlugin(http::HTTPCommand* command, const BasePluginProxy* proxy)
    : BasePlugin(command, proxy)
{
    utils::formatted_log_t(utils::FUNCTION_ENTRY,
                           "plugins::DriveGroupOperationPlugin::DriveGroupOperationPlugin");
    utils::formatted_log_t(utils::FUNCTION_ENTRY, "plugins::DriveGroupOperationPlugin::initializePluginApis");
    bindRoutes(this, routes());
}

DriveGroupOperationPlugin::~DriveGroupOperationPlugin()
{
    utils::formatted_log_t(utils::FUNCTION_ENTRY,
                           "plugins::DriveGroupOperationPlugin::~DriveGroupOperationPlugin");
}

const RouteTable<DriveGroupOperationPlugin>& DriveGroupOperationPlugin::routes()
{
    using P = DriveGroupOperationPlugin;
    using http::RestApi;
    static const std::string o =
        "/servers/{server_id}/controllers/{controller_id}/drivegroups/{drivegroup_id}/operations";
    static const RouteTable<P> table = {
        {RestApi::GET, o + "/MIGRATION", Access::Session, &P::getDriveGroupMigrationOperation},
        {RestApi::POST, o + "/MIGRATION", Access::Full, &P::postDriveGroupMigrationOperation},
        {RestApi::GET, o + "/PROTECTION", Access::Session, &P::getDriveGroupProtectionOperation},
        {RestApi::POST, o + "/PROTECTION", Access::Full, &P::postDriveGroupProtectionOperation},
        {RestApi::GET, o + "/CONFIGURATION", Access::Session, &P::getDriveGroupConfigurationOperation},
        {RestApi::GET, o + "/TRANSPORT-READY", Access::Session, &P::getTransportReadyOperation},
        {RestApi::POST, o + "/TRANSPORT-READY", Access::Full, &P::postTransportRedyOperation},
        {RestApi::GET, o + "/HIDE", Access::Session, &P::getDriveGroupHideOperation},
        {RestApi::POST, o + "/HIDE", Access::Full, &P::postDriveGroupHideOperation},
        {RestApi::GET, o + "/SECURITY", Access::Session, &P::getDriveGroupSecurityOperation},
        {RestApi::GET, o, Access::Session, &P::getDriveGroupOperations},
    };
    return table;
}

} // namespace plugins
