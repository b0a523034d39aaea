#include "plugins/controlleroperations/ControllerOperationsPlugin.h"

#include "utils/Logger.h"

namespace plugins {

using ctrlops::FrameCheck;
using ctrlops::FramePolicy;
using ctrlops::FrameRequest;
using Status = http::HTTPCommand::HTTPStatus_;

ControllerOperationsPlugin::ControllerOperationsPlugin(http::HTTPCommand* command,
                                                       const BasePluginProxy* proxy)
    : BasePlugin(command, proxy)
{
    utils::formatted_log_t(utils::FUNCTION_ENTRY,
                           "plugins::ControllerOperationsPlugin::ControllerOperationsPlugin");
    bindRoutes(this, routes());
}

ControllerOperationsPlugin::~ControllerOperationsPlugin()
{
    utils::formatted_log_t(utils::FUNCTION_ENTRY,
                           "plugins::ControllerOperationsPlugin::~ControllerOperationsPlugin");
}

const RouteTable<ControllerOperationsPlugin>& ControllerOperationsPlugin::routes()
{
    using http::RestApi;
    using P = ControllerOperationsPlugin;
    static const std::string c = "/servers/{server_id}/controllers/{controller_id}";
    static const std::string op = c + "/operations/";
    static const RouteTable<P> table = {
        {RestApi::GET, op + "PATROL-READ", true, &P::getControllerPatrolReadOperations},
        {RestApi::GET, op + "CONSISTENCY-CHECK", true, &P::getControllerConsistencyCheckOperations},
        {RestApi::GET, op + "CONFIGURATION", true, &P::getControllerConfigurationOperations},
        {RestApi::POST, op + "CONFIGURATION", true, &P::postControllerConfigurationOperations},
        {RestApi::GET, op + "LINK-SPEED", true, &P::getControllerLinkSpeedOperations},
        {RestApi::GET, op + "PROGRESS", true, &P::getControllerLevelProgress},
        {RestApi::POST, op + "PATROL-READ", true, &P::postControllerPatrolReadOperations},
        {RestApi::GET, c + "/ttylog/operations/REPORT", true, &P::getTTYLOGReportInfo},
        {RestApi::POST, c + "/ttylog/operations/REPORT", true, &P::postTTYLOGReport},
        {RestApi::DELETE, c + "/ttylog", true, &P::deleteTTYLOGInfo},
        {RestApi::GET, op + "REPORT", true, &P::getControllerReportInfo},
        {RestApi::POST, op + "REPORT", true, &P::postControllerReport},
        {RestApi::POST, op + "CONSISTENCY-CHECK", true, &P::postControllerConsistencyCheckOperations},
        {RestApi::GET, op + "SECURITY", true, &P::getControllerSecurityOperations},
        {RestApi::POST, op + "SECURITY", true, &P::postControllerSecurityOperations},
        {RestApi::GET, op + "TORVANE", true, &P::getControllerTorvaneCachingOperations},
        {RestApi::POST, op + "TORVANE", true, &P::postControllerTorvaneCachingOperations},
        {RestApi::GET, op + "PINNED-CACHE", true, &P::getPinnedCacheInfo},
        {RestApi::POST, op + "PINNED-CACHE", true, &P::postPinnedCacheInfo},
        {RestApi::GET, op + "PERSONALITY", true, &P::getcontrollerPersonalityInfo},
        {RestApi::POST, op + "PERSONALITY", true, &P::postcontrollerPersonalityInfo},
        {RestApi::GET, op + "BEHAVIOR", true, &P::getcontrollerBehaviorParams},
        {RestApi::POST, op + "BEHAVIOR", true, &P::postcontrollerBehaviorParams},
        {RestApi::GET, op + "PROFILE", true, &P::getcontrollerProfileInfo},
        {RestApi::POST, op + "PROFILE", true, &P::postcontrollerProfileInfo},
        {RestApi::GET, op + "LANE-SPEED", true, &P::getcontrollerLaneSpeed},
    };
    return table;
}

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
    static const FramePolicy policy = {"plugins::ControllerOperationsPlugin::getControllerLevelProgress",
                                       {FrameCheck::SERVER, FrameCheck::REPOSITORY, FrameCheck::CONTROLLER}};
    return frame(policy, params, response,
                 [](const FrameRequest&, support::Reply& reply) { return reply.success(); });
}

} // namespace plugins
