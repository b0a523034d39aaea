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
        {RestApi::GET, o + "/MIGRATION", true, &P::getDriveGroupMigrationOperation},
        {RestApi::POST, o + "/MIGRATION", true, &P::postDriveGroupMigrationOperation},
        {RestApi::GET, o + "/PROTECTION", true, &P::getDriveGroupProtectionOperation},
        {RestApi::POST, o + "/PROTECTION", true, &P::postDriveGroupProtectionOperation},
        {RestApi::GET, o + "/CONFIGURATION", true, &P::getDriveGroupConfigurationOperation},
        {RestApi::GET, o + "/TRANSPORT-READY", true, &P::getTransportReadyOperation},
        {RestApi::POST, o + "/TRANSPORT-READY", true, &P::postTransportRedyOperation},
        {RestApi::GET, o + "/HIDE", true, &P::getDriveGroupHideOperation},
        {RestApi::POST, o + "/HIDE", true, &P::postDriveGroupHideOperation},
        {RestApi::GET, o + "/SECURITY", true, &P::getDriveGroupSecurityOperation},
        {RestApi::GET, o, true, &P::getDriveGroupOperations},
    };
    return table;
}

} // namespace plugins
