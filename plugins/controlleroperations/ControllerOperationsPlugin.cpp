/*
 * Holds the route table of the controller operations and the few methods that belong to no single
 * operation. The constructor binds the table to the instance, so a request reaches a handler
 * through its row, after the access level and body contract the row states. Handlers then go
 * through frame, which runs the shared checks under a policy before the operation's own body. The
 * progress handler here is the smallest example of that path.
 */
#include "plugins/controlleroperations/ControllerOperationsPlugin.h"

#include "plugins/controlleroperations/ControllerOperationBodies.h"
#include "plugins/model/ReportBodies.h"
#include "plugins/support/PriorPathChecks.h"
#include "plugins/support/Reply.h"

#include "utils/Logger.h"

namespace plugins {

using ctrlops::FrameCheck;
using ctrlops::FramePolicy;
using ctrlops::FrameRequest;
using Status = http::HTTPCommand::HTTPStatus_;

// Ignores both the plugin and the query. Having the signature of a real builder, it serves as the
// default diagnostic builder, so the pointer is not null when no other is handed in.
Status unbuiltResource(const BasePlugin& /*plugin*/, const model::ControllerResourceQuery& /*query*/,
                       json::Object& response)
{
    return support::Reply(response).refusedWithoutBodyNotFound();
}

// The builder set is copied into a const member, so the caller's struct need not outlive this call
// and the choice of builders is fixed for the plugin's life.
ControllerOperationsPlugin::ControllerOperationsPlugin(http::HTTPCommand* command,
                                                       const BasePluginProxy* proxy,
                                                       const ControllerOperationsBuilders& builders)
    : BasePlugin(command, proxy), m_builders(builders)
{
    LOG_FUNCTION_ENTRY();
    bindRoutes(this, routes());
}

ControllerOperationsPlugin::~ControllerOperationsPlugin()
{
    LOG_FUNCTION_ENTRY();
}

// A row's position is its index, so inserting or moving a row shifts the index of those after it;
// add new ones at the end. GET rows take session access, while POST and DELETE rows take full
// access and carry a body contract. The CONFIGURATION POST is the one row that also names a prior
// check, serverIdGiven.
const RouteTable<ControllerOperationsPlugin>& ControllerOperationsPlugin::routes()
{
    using http::RestApi;
    using P = ControllerOperationsPlugin;
    // Declared before the table because its rows are built from both prefixes. The TTY-log rows
    // extend this one directly, since their paths lie beside "/operations/" and not below it; the
    // others extend op, giving for example
    // "/servers/{server_id}/controllers/{controller_id}/operations/PROGRESS".
    static const std::string c = "/servers/{server_id}/controllers/{controller_id}";
    static const std::string op = c + "/operations/";
    static const RouteTable<P> table = {
        {RestApi::GET, op + "PATROL-READ", Access::Session, &P::getControllerPatrolReadOperations,
         Terms::ContentByAccess},
        {RestApi::GET, op + "CONSISTENCY-CHECK", Access::Session, &P::getControllerConsistencyCheckOperations,
         Terms::ContentByAccess},
        {RestApi::GET, op + "CONFIGURATION", Access::Session, &P::getControllerConfigurationOperations,
         Terms::ContentByAccess},
        {RestApi::POST, op + "CONFIGURATION", Access::Full, &P::postControllerConfigurationOperations,
         &support::serverIdGiven, ctrlops::configurationBody()},
        {RestApi::GET, op + "LINK-SPEED", Access::Session, &P::getControllerLinkSpeedOperations,
         Terms::ContentByAccess},
        {RestApi::GET, op + "PROGRESS", Access::Session, &P::getControllerLevelProgress},
        {RestApi::POST, op + "PATROL-READ", Access::Full, &P::postControllerPatrolReadOperations,
         ctrlops::patrolReadBody()},
        {RestApi::GET, c + "/ttylog/operations/REPORT", Access::Session, &P::getTTYLOGReportInfo},
        {RestApi::POST, c + "/ttylog/operations/REPORT", Access::Full, &P::postTTYLOGReport,
         model::downloadBody()},
        {RestApi::DELETE, c + "/ttylog", Access::Full, &P::deleteTTYLOGInfo, support::noBody()},
        {RestApi::GET, op + "REPORT", Access::Session, &P::getControllerReportInfo},
        {RestApi::POST, op + "REPORT", Access::Full, &P::postControllerReport, model::reportBody()},
        {RestApi::POST, op + "CONSISTENCY-CHECK", Access::Full, &P::postControllerConsistencyCheckOperations,
         ctrlops::consistencyCheckBody()},
        {RestApi::GET, op + "SECURITY", Access::Session, &P::getControllerSecurityOperations,
         Terms::ContentByAccess},
        {RestApi::POST, op + "SECURITY", Access::Full, &P::postControllerSecurityOperations,
         ctrlops::securityBody()},
        {RestApi::GET, op + "TORVANE", Access::Session, &P::getControllerTorvaneCachingOperations},
        {RestApi::POST, op + "TORVANE", Access::Full, &P::postControllerTorvaneCachingOperations,
         ctrlops::torvaneBody()},
        {RestApi::GET, op + "PINNED-CACHE", Access::Session, &P::getPinnedCacheInfo},
        {RestApi::POST, op + "PINNED-CACHE", Access::Full, &P::postPinnedCacheInfo,
         ctrlops::pinnedCacheBody()},
        {RestApi::GET, op + "PERSONALITY", Access::Session, &P::getcontrollerPersonalityInfo},
        {RestApi::POST, op + "PERSONALITY", Access::Full, &P::postcontrollerPersonalityInfo,
         ctrlops::personalityBody()},
        {RestApi::GET, op + "BEHAVIOR", Access::Session, &P::getcontrollerBehaviorParams},
        {RestApi::POST, op + "BEHAVIOR", Access::Full, &P::postcontrollerBehaviorParams,
         ctrlops::behaviorBody()},
        {RestApi::GET, op + "PROFILE", Access::Session, &P::getcontrollerProfileInfo},
        {RestApi::POST, op + "PROFILE", Access::Full, &P::postcontrollerProfileInfo, ctrlops::profileBody()},
        {RestApi::GET, op + "LANE-SPEED", Access::Session, &P::getcontrollerLaneSpeed},
    };
    return table;
}

// Supplies the plugin's HTTP command to the common frame, so handlers pass only their policy,
// parameters and body. The command pointer is dereferenced here and must therefore be set.
Status ControllerOperationsPlugin::frame(const FramePolicy& policy, const RequestTarget& params,
                                         json::Object& response, const ctrlops::FrameBody& body) const
{
    return ctrlops::runFrame(*getHTTPCommand(), policy, params, response, body);
}

// The controller-level progress: the frame's checks and success, no command.
Status ControllerOperationsPlugin::getControllerLevelProgress(const RequestTarget& params,
                                                              const json::Object& /*request*/,
                                                              json::Object& response)
{
    // Static, so it is built on the first request and shared by later ones; it must hold nothing
    // that belongs to a single request.
    static const FramePolicy policy = {"plugins::ControllerOperationsPlugin::getControllerLevelProgress",
                                       {FrameCheck::Server, FrameCheck::Table, FrameCheck::Controller}};
    // The body ignores the frame's request because the answer uses no controller data; an unknown
    // server or controller is left to the frame's checks.
    return frame(policy, params, response,
                 [](const FrameRequest&, support::Reply& reply) { return reply.success(); });
}

} // namespace plugins
