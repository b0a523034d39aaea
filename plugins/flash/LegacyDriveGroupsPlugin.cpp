/*
 * Serves three GET resources below a controller: its drive-group list, and the physical disks and
 * logical drives of one group. The constructor binds the table from routes() to this instance,
 * pairing each method and path with a member handler. The handlers share no state: each logs its
 * entry and returns HTTP_SUCCESS_OK, ignoring path values and request body and leaving the
 * response object as the caller passed it.
 */
#include "plugins/flash/LegacyDriveGroupsPlugin.h"

#include "utils/Logger.h"

namespace plugins {

using HTTP = http::HTTPCommand;

LegacyDriveGroupsPlugin::LegacyDriveGroupsPlugin(http::HTTPCommand* command, const BasePluginProxy* proxy)
    : BasePlugin(command, proxy)
{
    bindRoutes(this, routes());
}

LegacyDriveGroupsPlugin::~LegacyDriveGroupsPlugin() = default;

const RouteTable<LegacyDriveGroupsPlugin>& LegacyDriveGroupsPlugin::routes()
{
    using http::RestApi;
    using P = LegacyDriveGroupsPlugin;
    // Must stay above the table, whose rows append to it: group + "/physicalDisks" gives the full
    // path. Both are built once, on the first call.
    static const std::string group = "/controller/{controller_id}/drivegroup/{drivegroup_id}";
    static const RouteTable<P> table = {
        {RestApi::GET, "/controller/{controller_id}/drivegroups", true, &P::getDriveGroups},
        {RestApi::GET, group + "/physicalDisks", true, &P::getDriveGroupPDInfo},
        {RestApi::GET, group + "/logicalDrives", true, &P::getDriveGroupLDInfo},
    };
    return table;
}

LegacyDriveGroupsPlugin::Status LegacyDriveGroupsPlugin::getDriveGroups(const ParameterMap&,
                                                                        const json::Object&, json::Object&)
{
    utils::formatted_log_t(utils::FUNCTION_ENTRY, "plugins::DriveGroupsPlugin::getDriveGroups");
    return HTTP::HTTP_SUCCESS_OK;
}

LegacyDriveGroupsPlugin::Status
LegacyDriveGroupsPlugin::getDriveGroupPDInfo(const ParameterMap&, const json::Object&, json::Object&)
{
    utils::formatted_log_t(utils::FUNCTION_ENTRY, "plugins::DriveGroupPlugin::getDriveGroupPDInfo");
    return HTTP::HTTP_SUCCESS_OK;
}

LegacyDriveGroupsPlugin::Status
LegacyDriveGroupsPlugin::getDriveGroupLDInfo(const ParameterMap&, const json::Object&, json::Object&)
{
    utils::formatted_log_t(utils::FUNCTION_ENTRY, "plugins::DriveGroupPlugin::getDriveGroupLDInfo");
    return HTTP::HTTP_SUCCESS_OK;
}

} // namespace plugins
