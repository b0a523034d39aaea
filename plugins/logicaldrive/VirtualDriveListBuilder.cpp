#include "plugins/logicaldrive/VirtualDriveListBuilder.h"

#include "plugins/logicaldrive/LogicalDrivePlugin.h"
#include "plugins/model/InProcessTarget.h"
#include "plugins/support/EscapedAnswer.h"
#include "plugins/support/MemberReads.h"

#include "common/JsonConstants.h"
#include "utils/Preferences.h"
#include "json/Elements.h"

#include <utility>

namespace plugins {
namespace logicaldrive {

namespace {

using JC = constants::JsonConstants;

const char* const CONTROLLER_LIST_API = "GET /servers/{server_id}/controllers/{controller_id}/virtualdrives";
const char* const GROUP_LIST_API =
    "GET /servers/{server_id}/controllers/{controller_id}/drivegroups/{drivegroup_id}/virtualdrives";

} // namespace

http::HTTPCommand::HTTPStatus_
answerControllerList(const BasePlugin& plugin, model::ControllerListTarget target, json::Object& response)
{
    return support::answerAsRequest(response, CONTROLLER_LIST_API, [&] {
        return LogicalDrivePlugin::controllerVirtualDrives(plugin, std::move(target), response);
    });
}

http::HTTPCommand::HTTPStatus_ answerGroupList(const BasePlugin& plugin, const model::GroupListTarget& target,
                                               json::Object& response)
{
    return support::answerAsRequest(response, GROUP_LIST_API, [&] {
        return LogicalDrivePlugin::driveGroupVirtualDrives(plugin, target, response);
    });
}

bool firstVirtualDrive(const BasePlugin& plugin, const model::OperationTarget& target, std::uint8_t& targetId)
{
    // The list as its GET answers it on the path of the drive group, the
    // controller read as the request core reads it for that path.
    const ControllerId controller =
        model::inProcessController(target.serverId, target.controller.text(), target.session);
    const std::string listUri = utils::Preferences::get_instance()->get_uri_prefix() + "/servers/" +
                                target.serverId + "/controllers/" + target.controller.text() +
                                "/driveGroups/" + target.driveGroupText + "/virtualDrives";
    json::Object list;
    const auto status = answerGroupList(
        plugin, {listUri, target.session, target.serverId, controller, target.driveGroupText}, list);
    if (status != http::HTTPCommand::HTTP_SUCCESS_OK) {
        return false;
    }
    const json::UnknownElement root(list);
    if (support::arrayAt(root, JC::VALUE_S).Size() == 0) {
        return false;
    }
    const json::UnknownElement first = support::arrayAt(root, JC::VALUE_S)[0];
    targetId = static_cast<std::uint8_t>(
        static_cast<long long>(support::numberAt(first, JC::PROPERTIES, JC::TARGET_ID)));
    return true;
}

} // namespace logicaldrive
} // namespace plugins
