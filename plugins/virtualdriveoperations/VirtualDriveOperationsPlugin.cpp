#include "plugins/virtualdriveoperations/VirtualDriveOperationsPlugin.h"

#include "utils/Logger.h"

namespace plugins {

using Status = http::HTTPCommand::HTTPStatus_;

VirtualDriveOperationsPlugin::VirtualDriveOperationsPlugin(http::HTTPCommand* command,
                                                           const BasePluginProxy* proxy)
    : BasePlugin(command, proxy)
{
    utils::formatted_log_t(utils::FUNCTION_ENTRY,
                           "plugins::VirtualDriveOperationsPlugin::VirtualDriveOperationsPlugin");
    bindRoutes(this, routes());
}

VirtualDriveOperationsPlugin::~VirtualDriveOperationsPlugin()
{
    utils::formatted_log_t(utils::FUNCTION_ENTRY,
                           "plugins::VirtualDriveOperationsPlugin::~VirtualDriveOperationsPlugin");
}

// Operations without a handler yet answer as the framework does for an
// unbound route.
const RouteTable<VirtualDriveOperationsPlugin>& VirtualDriveOperationsPlugin::routes()
{
    using http::RestApi;
    using P = VirtualDriveOperationsPlugin;
    static const std::string o =
        "/servers/{server_id}/controllers/{controller_id}/virtualdrives/{virtualdrive_id}/operations";
    static const RouteTable<P> table = {
        {RestApi::GET, o + "/DELETE", true, &P::getVirtualDriveDeleteOp},
        {RestApi::POST, o + "/DELETE", true, &P::deleteVirtualDriveOp},
        {RestApi::GET, o + "/LOCATE", true, &P::getVirtualDriveLocateOp},
        {RestApi::POST, o + "/LOCATE", true, &P::setVirtualDriveLocateOp},
        {RestApi::GET, o + "/CONSISTENCY-CHECK", true, &P::getCosistencyCheckOp},
        {RestApi::POST, o + "/CONSISTENCY-CHECK", true, &P::setCosistencyCheckOp},
        {RestApi::GET, o + "/INITIALIZATION", true, &P::getVirtualDriveInitOp},
        {RestApi::POST, o + "/INITIALIZATION", true, &P::setVirtualDriveInitOp},
        {RestApi::GET, o + "/BACKGROUND-CONSISTENCY-CHECK", true, &P::getVirtualDriveBGInitOp},
        {RestApi::POST, o + "/BACKGROUND-CONSISTENCY-CHECK", true, &P::setVirtualDriveBGInitOp},
        {RestApi::GET, o + "/ERASE", true, &P::getVirtualDriveSecureErase},
        {RestApi::POST, o + "/ERASE", true, &P::postVirtualDriveSecureErase},
        {RestApi::GET, o + "/EXPANSION", true, &P::getVirtualDriveExpansion},
        {RestApi::POST, o + "/EXPANSION", true, &P::postVirtualDriveExpansion},
        {RestApi::GET, o + "/TORVANE", true, &P::getTorvaneCaching},
        {RestApi::POST, o + "/TORVANE", true, &P::postTorvaneCaching},
        {RestApi::GET, o, true, &P::getLogicalDriveOperations},
        {RestApi::GET, o + "/MODIFY", true, &P::getModifyOperation},
        {RestApi::GET, o + "/HIDE", true, &P::getVDHideOperation},
        {RestApi::POST, o + "/HIDE", true, &P::postVDHideOperation},
    };
    return table;
}

Status VirtualDriveOperationsPlugin::frame(const vdops::FramePolicy& policy, const RequestTarget& params,
                                           json::Object& response, const vdops::FrameBody& body) const
{
    return vdops::runFrame(*getHTTPCommand(), policy, params, response, body);
}

} // namespace plugins
