/*
 * Reads a controller's logical-drive list into a zeroed buffer of the list's full size and takes
 * one target id from each entry.
 */
#include "plugins/model/LogicalDriveTargets.h"

#include "controllerlib/CommandHelperInfo.h"
#include "controllerlib/RecordAccess.h"
#include "controllerlib/records/LogicalDrive.h"

#include <algorithm>

namespace plugins {
namespace model {

int readLogicalDriveTargets(const _COMMAND_HELPER_INFO& table, ids::Controller controllerId,
                            const std::string& serverId, const std::string& sessionId,
                            std::vector<std::uint8_t>& targets)
{
    // Cleared before the read, so ids from an earlier call do not outlive a failure.
    targets.clear();
    std::vector<std::uint8_t> list(drovex::ldlist::kSize, 0);
    const int status =
        table.getLogicalDriveList(controllerId.value(), list.data(), serverId.c_str(), sessionId.c_str());
    if (status != 0) {
        return status;
    }
    const drovex::ConstRecord record(list.data(), list.size());
    // The cap keeps the loop inside the buffer: a stated count of 300 reads 256 entries.
    const std::size_t count =
        std::min<std::size_t>(record.get(drovex::ldlist::kCount), drovex::ldlist::kMaxEntries);
    for (std::size_t i = 0; i < count; ++i) {
        // The id is read at the start of the entry.
        targets.push_back(static_cast<std::uint8_t>(record.get(
            drovex::ldlist::kEntries + i * drovex::ldlist::kEntrySize, drovex::ldlist::kTargetId.width)));
    }
    return 0;
}

} // namespace model
} // namespace plugins
