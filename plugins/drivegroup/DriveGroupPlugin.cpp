// The drive-group plugin: its REST table and the legacy resources.
#include "plugins/drivegroup/DriveGroupPlugin.h"

#include "plugins/support/BodyContract.h"

#include "common/JsonConstants.h"
#include "utils/Logger.h"

namespace plugins {

using HTTP = http::HTTPCommand;

namespace {

// SECURITY: ENABLE and nothing else, checked by the handler once the drive
// group has answered for itself; refused 400 {69637}.
const support::BodyContract& securityBody()
{
    // setDriveGroupSecurityOperation reaches this contract through keepsDeclaredBody, after it has
    // read the first virtual drive and before it reads the controller info. A refused action
    // therefore never gets as far as the command that turns security on.
    static const support::BodyContract contract =
        support::checkedByHandler({support::action({constants::JsonConstants::ACTION_ENABLE})},
                                  &support::Reply::operationNotAllowed, support::Closed::Yes);
    return contract;
}

} // namespace

DriveGroupPlugin::DriveGroupPlugin(http::HTTPCommand* command, const BasePluginProxy* proxy)
    : BasePlugin(command, proxy)
{
    LOG_FUNCTION_ENTRY();
    // The table holds member pointers without an object; this call ties them to the instance that
    // will serve the request.
    bindRoutes(this, routes());
}

DriveGroupPlugin::~DriveGroupPlugin()
{
    LOG_FUNCTION_ENTRY();
}

// Builds the table on the first call and returns the same one afterwards, so the reference stays
// valid for all instances.
const RouteTable<DriveGroupPlugin>& DriveGroupPlugin::routes()
{
    using P = DriveGroupPlugin;
    using http::RestApi;
    // The path pieces are defined ahead of the table because its rows are put together from them:
    // g + "/spares" becomes
    // /servers/{server_id}/controllers/{controller_id}/drivegroups/{drivegroup_id}/spares.
    static const std::string legacy = "/controller/{controller_id}/drivegroup/{drivegroup_id}";
    static const std::string c = "/servers/{server_id}/controllers/{controller_id}";
    static const std::string g = c + "/drivegroups/{drivegroup_id}";
    // Rows stand in the order numbered in the header, so a change belongs in both places. The
    // SECURITY POST is the only row that changes anything, and the only one with full access and a
    // body contract. The configuration service is built from c, not g, because its segment is
    // spelled "driveGroups".
    static const RouteTable<P> table = {
        {RestApi::GET, legacy, Access::Session, &P::getDriveGroupInfo},
        {RestApi::GET, legacy + "/physicalDisks", Access::Session, &P::getDriveGroupPDInfo},
        {RestApi::GET, legacy + "/logicalDrives", Access::Session, &P::getDriveGroupLDInfo},
        {RestApi::GET, g, Access::Session, &P::getDriveGroupData},
        {RestApi::GET, g + "/physicaldevices1", Access::Session, &P::getDriveGroupPhysicalDevices},
        {RestApi::GET, g + "/virtualdrives1", Access::Session, &P::getDriveGroupVirtualDrives},
        {RestApi::GET, g + "/spares", Access::Session, &P::getDriveGroupSpares},
        {RestApi::GET, g + "/freespaces", Access::Session, &P::getDriveGroupFreeSpaces},
        {RestApi::GET, g + "/freespaces/{freespace_id}", Access::Session, &P::getDriveGroupFreeSpaceData},
        {RestApi::GET, c + "/driveGroups/{drivegroup_id}/configurationservice", Access::Session,
         &P::getDGConfigurationService},
        {RestApi::POST, g + "/operations/SECURITY", Access::Full, &P::setDriveGroupSecurityOperation,
         securityBody()},
        {RestApi::GET, c + "/freespaces", Access::Session, &P::getControllerFreeSpaces},
        {RestApi::GET, c + "/freespaces/{freespace_id}", Access::Session, &P::getControllerFreeSpaceData},
    };
    return table;
}

// The legacy resources read nothing and leave the body as it came.
DriveGroupPlugin::Status DriveGroupPlugin::getDriveGroupInfo(const RequestTarget&, const json::Object&,
                                                             json::Object&)
{
    LOG_FUNCTION_ENTRY();
    // The path values are not checked, so an id that belongs to no drive group is answered with
    // 200 as well.
    return HTTP::HTTP_SUCCESS_OK;
}

DriveGroupPlugin::Status DriveGroupPlugin::getDriveGroupPDInfo(const RequestTarget&, const json::Object&,
                                                               json::Object&)
{
    LOG_FUNCTION_ENTRY();
    return HTTP::HTTP_SUCCESS_OK;
}

DriveGroupPlugin::Status DriveGroupPlugin::getDriveGroupLDInfo(const RequestTarget&, const json::Object&,
                                                               json::Object&)
{
    LOG_FUNCTION_ENTRY();
    return HTTP::HTTP_SUCCESS_OK;
}

} // namespace plugins
