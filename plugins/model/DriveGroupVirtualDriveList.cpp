#include "plugins/model/DriveGroupVirtualDriveList.h"

#include "plugins/support/EscapedAnswer.h"
#include "plugins/support/Reply.h"

namespace plugins {
namespace model {

namespace {

const char* const LIST_API =
    "GET /servers/{server_id}/controllers/{controller_id}/drivegroups/{drivegroup_id}/virtualdrives";

// Set while the plugins register, read-only while requests are served.
GroupListBuilder& builder()
{
    static GroupListBuilder registered = nullptr;
    return registered;
}

} // namespace

void setGroupListBuilder(GroupListBuilder listBuilder)
{
    builder() = listBuilder;
}

http::HTTPCommand::HTTPStatus_ answerGroupList(const BasePlugin& plugin, const GroupListTarget& target,
                                               json::Object& response)
{
    if (builder() == nullptr) {
        return support::Reply(response).refusedWithoutBody();
    }
    return support::answerAsRequest(response, LIST_API, [&] { return builder()(plugin, target, response); });
}

} // namespace model
} // namespace plugins
