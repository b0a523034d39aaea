/*
 * Passes a request for a controller's virtual drives on to a builder that is registered at run
 * time, so that this code need not know who builds the list.
 */
#include "plugins/model/ControllerVirtualDriveList.h"

#include "plugins/model/HandedOverBuilder.h"

namespace plugins {
namespace model {

namespace {

const char* const LIST_API = "GET /servers/{server_id}/controllers/{controller_id}/virtualdrives";

// A local static is constructed at first use, so a builder can be registered even while other
// static objects are still being initialised.
HandedOver<ControllerListBuilder>& listBuilder()
{
    static HandedOver<ControllerListBuilder> handedOver;
    return handedOver;
}

} // namespace

void setControllerListBuilder(ControllerListBuilder builder)
{
    listBuilder().set(builder);
}

http::HTTPCommand::HTTPStatus_
answerControllerList(const BasePlugin& plugin, const ControllerListTarget& target, json::Object& response)
{
    return listBuilder().answer(LIST_API, response, plugin, target);
}

} // namespace model
} // namespace plugins
