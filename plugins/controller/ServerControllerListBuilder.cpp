#include "plugins/controller/ServerControllerListBuilder.h"

#include "plugins/controller/ControllersPlugin.h"
#include "plugins/support/EscapedAnswer.h"

namespace plugins {
namespace controller {

namespace {

const char* const LIST_API = "GET /servers/{server_id}/controllers";

} // namespace

http::HTTPCommand::HTTPStatus_ answerServerControllerList(const BasePlugin& plugin,
                                                          const model::ServerControllerListTarget& target,
                                                          json::Object& response)
{
    return ControllersPlugin::answerControllerList(plugin, target, response, ControllerFamilies());
}

} // namespace controller

http::HTTPCommand::HTTPStatus_ ControllersPlugin::answerControllerList(
    const BasePlugin& plugin, const model::ServerControllerListTarget& target, json::Object& response,
    const controller::ControllerFamilies& families)
{
    return support::answerAsRequest(response, controller::LIST_API,
                                    [&] { return controllerList(plugin, target, response, families); });
}

} // namespace plugins
