/*
 * Passes a request for a drive group's virtual drives to a builder registered at run time, so
 * setGroupListBuilder has to run before answerGroupList can reach one.
 */
#include "plugins/model/DriveGroupVirtualDriveList.h"

#include "plugins/model/HandedOverBuilder.h"

namespace plugins {
namespace model {

namespace {

const char* const LIST_API =
    "GET /servers/{server_id}/controllers/{controller_id}/drivegroups/{drivegroup_id}/virtualdrives";

HandedOver<GroupListBuilder>& listBuilder()
{
    // Being local to the function, it is constructed on first use, even when a builder is set
    // during static initialisation.
    static HandedOver<GroupListBuilder> handedOver;
    return handedOver;
}

} // namespace

void setGroupListBuilder(GroupListBuilder builder)
{
    listBuilder().set(builder);
}

http::HTTPCommand::HTTPStatus_ answerGroupList(const BasePlugin& plugin, const GroupListTarget& target,
                                               json::Object& response)
{
    return listBuilder().answer(LIST_API, response, plugin, target);
}

} // namespace model
} // namespace plugins
