#include "plugins/physicaldisk/DriveGroupDocuments.h"

#include "plugins/model/DriveGroupReads.h"
#include "plugins/model/DriveGroupResource.h"
#include "plugins/model/InProcessTarget.h"
#include "plugins/physicaldisk/DriveGroupDrives.h"
#include "plugins/support/ChildRequest.h"
#include "plugins/support/EscapedAnswer.h"

#include "common/JsonConstants.h"
#include "utils/Logger.h"

namespace plugins {
namespace physicaldisk {

namespace {

using constants::JsonConstants;

const char* const GROUP_DRIVES_API =
    "GET /servers/{server_id}/controllers/{controller_id}/drivegroups/{drivegroup_id}/physicaldevices";

} // namespace

DriveGroupDocuments::DriveGroupDocuments(const BasePlugin& plugin, http::HTTPCommand& command,
                                         const DriveRequest& drive)
    : m_plugin(plugin), m_command(command), m_drive(drive), m_operations(plugin),
      m_controller(model::inProcessController(drive.serverId, drive.controllerText, drive.session))
{
}

bool DriveGroupDocuments::answers(std::uint32_t group) const
{
    json::Object document;
    return model::readDriveGroupDocument(m_drive.serverId, m_drive.controllerText, std::to_string(group),
                                         m_drive.session, m_operations,
                                         document) == http::HTTPCommand::HTTP_SUCCESS_OK;
}

std::vector<std::uint8_t> DriveGroupDocuments::virtualDrives(std::uint32_t group) const
{
    const model::ListedVirtualDrives list = m_drive.neighbours.groupVirtualDrives(
        m_plugin, {m_drive.serverId, m_controller, std::to_string(group), m_drive.session});
    utils::formatted_log_t(utils::DEBUG, "the virtual drives of drive group %1% listed with %2%") % group %
        list.status;
    std::vector<std::uint8_t> targetIds;
    for (const model::ListedVirtualDrive& drive : list.drives) {
        targetIds.push_back(drive.targetId);
    }
    return targetIds;
}

int DriveGroupDocuments::drives(std::uint32_t group, json::Object& answer) const
{
    answer = json::Object();
    const RequestTarget params =
        model::inProcessTarget({{RequestTarget::SERVER_ID, m_drive.serverId},
                                {RequestTarget::CONTROLLER_ID, m_drive.controllerText},
                                {RequestTarget::DRIVE_GROUP_ID, std::to_string(group)}},
                               m_drive.session);
    return support::answerAsRequest(answer, GROUP_DRIVES_API,
                                    [&] { return driveGroupDrives(m_plugin, m_command, params, answer); });
}

model::ArrayHelperAnswer DriveGroupDocuments::arrayHelper() const
{
    return model::arrayHelperAnswer(m_drive.serverId, m_drive.controllerText, m_drive.session);
}

} // namespace physicaldisk
} // namespace plugins
