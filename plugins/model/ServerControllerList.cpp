/*
 * Holds one builder for the whole process: the setter stores it and answerServerControllerList()
 * calls it, so the list can be asked for here without depending on the plugin that builds it.
 */
#include "plugins/model/ServerControllerList.h"

#include "plugins/model/HandedOverBuilder.h"

namespace plugins {
namespace model {

namespace {

const char* const LIST_API = "GET /servers/{server_id}/controllers";

HandedOver<ServerControllerListBuilder>& listBuilder()
{
    // Created on first use, so it exists even if the setter runs during static initialization.
    static HandedOver<ServerControllerListBuilder> handedOver;
    return handedOver;
}

} // namespace

void setServerControllerListBuilder(ServerControllerListBuilder builder)
{
    listBuilder().set(builder);
}

http::HTTPCommand::HTTPStatus_ answerServerControllerList(const BasePlugin& plugin,
                                                          const ServerControllerListTarget& target,
                                                          json::Object& response)
{
    return listBuilder().answer(LIST_API, response, plugin, target);
}

} // namespace model
} // namespace plugins
