/*
 * Answers questions about the drive groups of one opened drive request's controller by calling the
 * code behind the group requests directly. The server, controller and session come from that
 * request, and group numbers are turned into text because those calls take identifiers as text.
 * The object keeps the recommended operations and the controller target between calls, but none of
 * the results.
 */
#include "plugins/physicaldisk/DriveGroupDocuments.h"

#include "plugins/model/DriveGroupReads.h"
#include "plugins/model/DriveGroupResource.h"
#include "plugins/model/InProcessTarget.h"
#include "plugins/physicaldisk/DriveGroupDrives.h"
#include "plugins/physicaldisk/RecommendedGroupOperationsBuilder.h"
#include "plugins/support/CommandTable.h"

#include "utils/Logger.h"

namespace plugins {
namespace physicaldisk {

// `plugin` and `drive` are kept as references, so both have to outlive this object.
DriveGroupDocuments::DriveGroupDocuments(const BasePlugin& plugin, const DriveRequest& drive)
    : m_plugin(plugin), m_drive(drive), m_operations(recommendedGroupOperations(plugin)),
      m_controller(model::inProcessController(drive.serverId, drive.controllerText, drive.session))
{
}

bool DriveGroupDocuments::answers(std::uint32_t group) const
{
    return model::readDriveGroup(m_drive.serverId, m_drive.controllerText, std::to_string(group),
                                 m_drive.session, *m_operations)
        .read();
}

std::vector<std::uint8_t> DriveGroupDocuments::virtualDrives(std::uint32_t group) const
{
    const model::ListedVirtualDrives list = m_drive.neighbours.groupVirtualDrives(
        m_plugin, {m_drive.serverId, m_controller, std::to_string(group), m_drive.session,
                   &physicaldisk::recommendedGroupOperations});
    // The status goes to the log only; the ids are taken from whatever drives the list holds.
    utils::formatted_log_t(utils::DEBUG, "the virtual drives of drive group %1% listed with %2%") % group %
        list.status;
    std::vector<std::uint8_t> targetIds;
    for (const model::ListedVirtualDrive& drive : list.drives) {
        targetIds.push_back(drive.targetId);
    }
    return targetIds;
}

std::vector<std::uint16_t> DriveGroupDocuments::drives(std::uint32_t group) const
{
    // The list's drives are those of the group in the scan it reads; it
    // lists them only with a command table.
    std::vector<std::uint16_t> deviceIds;
    if (support::commandTable() != nullptr) {
        // The result is not needed here: a group missing from the scan leaves the list empty.
        groupDrives(model::readArrayHelper(m_drive.serverId, m_drive.controllerText, m_drive.session),
                    std::to_string(group), deviceIds);
    }
    return deviceIds;
}

model::ArrayHelperAnswer DriveGroupDocuments::arrayHelper() const
{
    return model::arrayHelperAnswer(m_drive.serverId, m_drive.controllerText, m_drive.session);
}

} // namespace physicaldisk
} // namespace plugins
