/*
 * Checks that the virtual drives a request names exist on its controller, and writes the refusal
 * itself when one does not. On false the reply is already filled, so the caller should just return
 * it.
 */
#include "plugins/controlleroperations/NamedVirtualDrives.h"

#include "plugins/model/LogicalDriveTargets.h"

#include "utils/Logger.h"

#include <algorithm>

namespace plugins {
namespace ctrlops {

bool namesPresentVirtualDrives(const FrameRequest& r, const std::vector<std::uint8_t>& targetIds,
                               const std::string& member, support::Reply::Answer refusal,
                               support::Reply& reply)
{
    // No names means nothing to check, so the controller is not read.
    if (targetIds.empty()) {
        return true;
    }
    std::vector<std::uint8_t> present;
    const int status =
        model::readLogicalDriveTargets(*r.table, r.controllerId, r.serverId, r.sessionId, present);
    if (status != 0) {
        r.commandFailure(reply, status);
        return false;
    }
    for (std::size_t i = 0; i < targetIds.size(); ++i) {
        // Stops at the first absent drive. With ids 1 and 5 and drives 0 and 1 present, the reason
        // names entry [1] and virtual drive 5.
        if (std::find(present.begin(), present.end(), targetIds[i]) == present.end()) {
            const std::string reason =
                "\"" + member + "[" + std::to_string(i) + "]\" takes a virtual drive of controller " +
                r.controllerText + "; given virtual drive " +
                std::to_string(static_cast<unsigned>(targetIds[i])) + ", which it does not have";
            utils::formatted_log_t(utils::WARNING, "%1% refused: %2%") % r.requestUri % reason;
            reply.refusedBecause(refusal, reason);
            return false;
        }
    }
    return true;
}

} // namespace ctrlops
} // namespace plugins
