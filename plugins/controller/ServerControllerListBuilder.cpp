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
    return support::answerAsRequest(
        response, LIST_API, [&] { return ControllersPlugin::controllerList(plugin, target, response); });
}

} // namespace controller
} // namespace plugins
