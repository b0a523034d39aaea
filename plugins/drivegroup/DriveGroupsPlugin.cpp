// The drive-groups plugin: its REST table and the legacy listing.
#include "plugins/drivegroup/DriveGroupsPlugin.h"

#include "plugins/drivegroup/DriveGroupCreationBody.h"

#include "plugins/model/LegacyDriveGroupList.h"

#include "utils/Logger.h"

namespace plugins {

DriveGroupsPlugin::DriveGroupsPlugin(http::HTTPCommand* command, const BasePluginProxy* proxy)
    : BasePlugin(command, proxy)
{
    LOG_FUNCTION_ENTRY();
    // Binding happens while the object is built, so the handlers of the table are attached to this
    // instance before its constructor returns.
    bindRoutes(this, routes());
}

DriveGroupsPlugin::~DriveGroupsPlugin()
{
    LOG_FUNCTION_ENTRY();
}

const RouteTable<DriveGroupsPlugin>& DriveGroupsPlugin::routes()
{
    using P = DriveGroupsPlugin;
    using http::RestApi;
    static const std::string groups = "/servers/{server_id}/controllers/{controller_id}/drivegroups";
    // Both statics are built on the first call and shared by later ones. The path text stands
    // before the table because two rows are built from it. The rows keep the order the header
    // numbers them in, from 0 to 2.
    static const RouteTable<P> table = {
        {RestApi::GET, "/controller/{controller_id}/drivegroups", Access::Session, &P::getDriveGroups},
        {RestApi::GET, groups, Access::Session, &P::getDriveGroupList},
        {RestApi::POST, groups, Access::Full, &P::createDriveGroup, drivegroup::driveGroupCreationBody()},
    };
    return table;
}

DriveGroupsPlugin::Status DriveGroupsPlugin::getDriveGroups(const RequestTarget&, const json::Object&,
                                                            json::Object& response)
{
    LOG_FUNCTION_ENTRY();
    // Path values and request body play no part here; the status and the response both come from
    // the shared legacy listing.
    return model::legacyDriveGroupList(response);
}

} // namespace plugins
