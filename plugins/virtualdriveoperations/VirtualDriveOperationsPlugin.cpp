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
        {RestApi::GET, o + "/DELETE", Access::Session, &P::getVirtualDriveDeleteOp},
        {RestApi::POST, o + "/DELETE", Access::Full, &P::deleteVirtualDriveOp},
        {RestApi::GET, o + "/LOCATE", Access::Session, &P::getVirtualDriveLocateOp},
        {RestApi::POST, o + "/LOCATE", Access::Full, &P::setVirtualDriveLocateOp},
        {RestApi::GET, o + "/CONSISTENCY-CHECK", Access::Session, &P::getCosistencyCheckOp},
        {RestApi::POST, o + "/CONSISTENCY-CHECK", Access::Full, &P::setCosistencyCheckOp},
        {RestApi::GET, o + "/INITIALIZATION", Access::Session, &P::getVirtualDriveInitOp},
        {RestApi::POST, o + "/INITIALIZATION", Access::Full, &P::setVirtualDriveInitOp},
        {RestApi::GET, o + "/BACKGROUND-CONSISTENCY-CHECK", Access::Session, &P::getVirtualDriveBGInitOp},
        {RestApi::POST, o + "/BACKGROUND-CONSISTENCY-CHECK", Access::Full, &P::setVirtualDriveBGInitOp},
        {RestApi::GET, o + "/ERASE", Access::Session, &P::getVirtualDriveSecureErase},
        {RestApi::POST, o + "/ERASE", Access::Full, &P::postVirtualDriveSecureErase},
        {RestApi::GET, o + "/EXPANSION", Access::Session, &P::getVirtualDriveExpansion},
        {RestApi::POST, o + "/EXPANSION", Access::Full, &P::postVirtualDriveExpansion},
        {RestApi::GET, o + "/TORVANE", Access::Session, &P::getTorvaneCaching},
        {RestApi::POST, o + "/TORVANE", Access::Full, &P::postTorvaneCaching},
        {RestApi::GET, o, Access::Session, &P::getLogicalDriveOperations},
        {RestApi::GET, o + "/MODIFY", Access::Session, &P::getModifyOperation},
        {RestApi::GET, o + "/HIDE", Access::Session, &P::getVDHideOperation},
        {RestApi::POST, o + "/HIDE", Access::Full, &P::postVDHideOperation},
    };
    return table;
}

Status VirtualDriveOperationsPlugin::frame(const vdops::FramePolicy& policy, const RequestTarget& params,
                                           json::Object& response, const vdops::FrameBody& body) const
{
    return vdops::runFrame(*getHTTPCommand(), policy, params, response, body);
}

} // namespace plugins
