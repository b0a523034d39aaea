/*
 * Clears a controller's configuration in three steps: it reads the logical drives' target ids,
 * checks each drive for the operating system unless forced, then issues the clear command. A
 * failure or refusal at any step fills the reply and ends the call, so the command is reached only
 * after the earlier steps have passed.
 */
#include "plugins/model/ConfigurationClear.h"

#include "plugins/model/LogicalDriveTargets.h"
#include "plugins/model/OperatingSystemDriveCheck.h"
#include "plugins/support/CommandTable.h"

#include "controllerlib/CommandHelperInfo.h"
#include "utils/Logger.h"

#include <chrono>
#include <vector>

namespace plugins {
namespace model {

namespace {

// Sent even when the caller's force is 0, because the drives have been checked here by then.
const std::uint8_t FORCED = 1;

} // namespace

support::Reply::Status clearConfiguration(const CommandTarget& target, const std::string& uri,
                                          std::uint8_t force, support::Reply& reply)
{
    std::vector<std::uint8_t> targets;
    // Read even when force is set, so a failure to list the drives stops a forced clear as well.
    int status = readLogicalDriveTargets(target.table, target.controllerId, target.serverId, target.sessionId,
                                         targets);
    if (status != 0) {
        return support::answerCommandFailure(reply, target.table, status, uri);
    }
    utils::formatted_log_t(utils::DEBUG, "nForceDelete:%1%") % static_cast<int>(force);
    if (force == 0) {
        const OperatingSystemDriveCheck check(target.table, target.controllerId, target.serverId,
                                              target.sessionId);
        for (const std::uint8_t targetId : targets) {
            const auto start = std::chrono::steady_clock::now();
            const OperatingSystemDriveCheck::Result result = check.logicalDrive(ids::Target(targetId));
            utils::formatted_log_t(utils::DEBUG, "#### Time taken for isOSVirtualDrive:  = %1% ms") %
                std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                      start)
                    .count();
            // Compares with the one acceptable result, so a drive that could not be checked is
            // refused like one that holds the system. The first such drive ends the call before
            // the clear command is sent.
            if (result != OperatingSystemDriveCheck::NOT_OPERATING_SYSTEM) {
                utils::formatted_log_t(utils::ERROR,
                                       "virtual drive %1% %2% the operating system; not cleared") %
                    static_cast<int>(targetId) %
                    (result == OperatingSystemDriveCheck::OPERATING_SYSTEM ? "holds" : "may hold");
                return reply.operationRefused("configuration");
            }
        }
    }
    status = target.table.clearConfiguration(target.controllerId.value(), FORCED, target.serverId.c_str(),
                                             target.sessionId.c_str());
    if (status != 0) {
        return support::answerCommandFailure(reply, target.table, status, uri);
    }
    return reply.success();
}

} // namespace model
} // namespace plugins
