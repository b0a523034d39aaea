/*
 * Maps the operation paths of a virtual drive to member functions and gives the handlers one way
 * into the shared frame. The constructor hands the static table to bindRoutes, so a handler needs
 * a row there to be bound. GET rows ask for a session, while POST rows ask for full access and
 * carry the body contract of their operation. From a handler, frame() passes the current HTTP
 * command on to vdops::runFrame.
 */
#include "plugins/virtualdriveoperations/VirtualDriveOperationsPlugin.h"

#include "plugins/virtualdriveoperations/VirtualDriveOperationBodies.h"

#include "utils/Logger.h"

namespace plugins {

using Status = http::HTTPCommand::HTTPStatus_;

VirtualDriveOperationsPlugin::VirtualDriveOperationsPlugin(http::HTTPCommand* command,
                                                           const BasePluginProxy* proxy)
    : BasePlugin(command, proxy)
{
    LOG_FUNCTION_ENTRY();
    // The rows are shared by all instances; each instance binds them to itself, once its base has
    // been built with the command and proxy.
    bindRoutes(this, routes());
}

VirtualDriveOperationsPlugin::~VirtualDriveOperationsPlugin()
{
    LOG_FUNCTION_ENTRY();
}

// Operations without a handler yet answer as the framework does for an
// unbound route.
const RouteTable<VirtualDriveOperationsPlugin>& VirtualDriveOperationsPlugin::routes()
{
    using http::RestApi;
    using P = VirtualDriveOperationsPlugin;
    // The segment added to this prefix should equal the type given to uponUri: that function cuts
    // at "/operations/" + type and returns the whole URI when the two differ.
    static const std::string o =
        "/servers/{server_id}/controllers/{controller_id}/virtualdrives/{virtualdrive_id}/operations";
    // "/DELETE" is a path segment reached by GET and POST, not the HTTP method. The contracts come
    // from functions with local statics, so they are built when this table first asks for them,
    // whatever the initialization order of the source files. MODIFY and the bare list path have a
    // GET row and no POST row.
    static const RouteTable<P> table = {
        {RestApi::GET, o + "/DELETE", Access::Session, &P::getVirtualDriveDeleteOp, Terms::ContentByAccess},
        {RestApi::POST, o + "/DELETE", Access::Full, &P::deleteVirtualDriveOp, vdops::deleteBody()},
        {RestApi::GET, o + "/LOCATE", Access::Session, &P::getVirtualDriveLocateOp, Terms::ContentByAccess},
        {RestApi::POST, o + "/LOCATE", Access::Full, &P::setVirtualDriveLocateOp, vdops::locateBody()},
        {RestApi::GET, o + "/CONSISTENCY-CHECK", Access::Session, &P::getCosistencyCheckOp,
         Terms::ContentByAccess},
        {RestApi::POST, o + "/CONSISTENCY-CHECK", Access::Full, &P::setCosistencyCheckOp,
         vdops::consistencyCheckBody()},
        {RestApi::GET, o + "/INITIALIZATION", Access::Session, &P::getVirtualDriveInitOp,
         Terms::ContentByAccess},
        {RestApi::POST, o + "/INITIALIZATION", Access::Full, &P::setVirtualDriveInitOp,
         vdops::initializationBody()},
        {RestApi::GET, o + "/BACKGROUND-CONSISTENCY-CHECK", Access::Session, &P::getVirtualDriveBGInitOp,
         Terms::ContentByAccess},
        {RestApi::POST, o + "/BACKGROUND-CONSISTENCY-CHECK", Access::Full, &P::setVirtualDriveBGInitOp,
         vdops::backgroundConsistencyCheckBody()},
        {RestApi::GET, o + "/ERASE", Access::Session, &P::getVirtualDriveSecureErase, Terms::ContentByAccess},
        {RestApi::POST, o + "/ERASE", Access::Full, &P::postVirtualDriveSecureErase, vdops::eraseBody()},
        {RestApi::GET, o + "/EXPANSION", Access::Session, &P::getVirtualDriveExpansion,
         Terms::ContentByAccess},
        {RestApi::POST, o + "/EXPANSION", Access::Full, &P::postVirtualDriveExpansion,
         vdops::expansionBody()},
        {RestApi::GET, o + "/TORVANE", Access::Session, &P::getTorvaneCaching, Terms::ContentByAccess},
        {RestApi::POST, o + "/TORVANE", Access::Full, &P::postTorvaneCaching, vdops::torvaneBody()},
        {RestApi::GET, o, Access::Session, &P::getLogicalDriveOperations, Terms::ContentByAccess},
        {RestApi::GET, o + "/MODIFY", Access::Session, &P::getModifyOperation, Terms::ContentByAccess},
        {RestApi::GET, o + "/HIDE", Access::Session, &P::getVDHideOperation, Terms::ContentByAccess},
        {RestApi::POST, o + "/HIDE", Access::Full, &P::postVDHideOperation, vdops::hideBody()},
    };
    return table;
}

// The command is dereferenced here, so the plugin must hold one when a handler runs. runFrame
// takes the request URI from it.
Status VirtualDriveOperationsPlugin::frame(const vdops::FramePolicy& policy, const RequestTarget& params,
                                           json::Object& response, const vdops::FrameBody& body) const
{
    return vdops::runFrame(*getHTTPCommand(), policy, params, response, body);
}

} // namespace plugins
