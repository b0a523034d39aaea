#include "plugins/controller/ServerControllerListBuilder.h"

#include "plugins/controller/ControllersPlugin.h"

namespace plugins {
namespace controller {

http::HTTPCommand::HTTPStatus_ answerServerControllerList(const BasePlugin& plugin,
                                                          const model::ServerControllerListTarget& target,
                                                          json::Object& response)
{
    return ControllersPlugin::controllerList(plugin, target, response, ControllerFamilies());
}

} // namespace controller
} // namespace plugins
