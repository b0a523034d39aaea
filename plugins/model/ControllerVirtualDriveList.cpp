#include "plugins/model/ControllerVirtualDriveList.h"

#include "plugins/support/EscapedAnswer.h"
#include "plugins/support/Reply.h"

namespace plugins {
namespace model {

namespace {

const char* const LIST_API = "GET /servers/{server_id}/controllers/{controller_id}/virtualdrives";

// Set while the plugins register, read-only while requests are served.
ControllerListBuilder& builder()
{
    static ControllerListBuilder registered = nullptr;
    return registered;
}

} // namespace

void setControllerListBuilder(ControllerListBuilder listBuilder)
{
    builder() = listBuilder;
}

http::HTTPCommand::HTTPStatus_
answerControllerList(const BasePlugin& plugin, const ControllerListTarget& target, json::Object& response)
{
    if (builder() == nullptr) {
        return support::Reply(response).refusedWithoutBody();
    }
    return support::answerAsRequest(response, LIST_API, [&] { return builder()(plugin, target, response); });
}

} // namespace model
} // namespace plugins
