#include "plugins/model/DriveGroupVirtualDriveList.h"

#include "plugins/support/EscapedAnswer.h"

#include <exception>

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
    http::HTTPCommand::HTTPStatus_ status = http::HTTPCommand::HTTP_CLIENT_ERROR_BAD_REQUEST;
    if (builder() == nullptr) {
        return status;
    }
    std::exception_ptr escaped;
    try {
        status = builder()(plugin, target, response);
    } catch (...) {
        escaped = std::current_exception();
    }
    if (escaped) {
        support::answerEscaped(response, status, escaped, LIST_API);
    }
    return status;
}

} // namespace model
} // namespace plugins
