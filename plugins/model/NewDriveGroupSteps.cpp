// The steps of one new drive group that every creation of new drive groups shares.
#include "plugins/model/NewDriveGroupSteps.h"

#include "plugins/model/ControllerReads.h"

#include "controllerlib/RecordAccess.h"
#include "controllerlib/records/ControllerSettings.h"
#include "utils/Logger.h"

#include <algorithm>
#include <limits>

namespace plugins {
namespace model {

PolicyRules manufacturingRules(const ControllerReads& reads)
{
    std::vector<std::uint8_t> record;
    reads.manufacturingDefaults(record); // a failed read leaves the zeros
    const drovex::ConstRecord defaults(record.data(), record.size());
    PolicyRules rules;
    rules.defaultStripeCode = static_cast<std::uint8_t>(defaults.get(drovex::mfcdefaults::kStripeSize));
    rules.defaultWritePolicy = static_cast<std::uint8_t>(defaults.get(drovex::mfcdefaults::kWriteBack));
    rules.defaultReadPolicy = static_cast<std::uint8_t>(defaults.get(drovex::mfcdefaults::kReadAhead));
    // Only the value 1 turns this on, so a failed read leaves it off.
    rules.forceWriteBack = defaults.get(drovex::mfcdefaults::kForcedWriteBack) == 1;
    rules.defaultIoPolicy = static_cast<std::uint8_t>(defaults.get(drovex::mfcdefaults::kCachedIo));
    return rules;
}

// Reads every drive before it adds a record or takes a reference, so a failed read leaves `config`
// and `freeRefs` as they were. `drivesPerSpan` must not be 0, and `driveIds` may hold at most
// `spanCount` times `drivesPerSpan` entries, or the span index runs out of range.
int addDriveGroupArrays(const DriveGroupCreationRequest& request, const ControllerReads& reads,
                        std::vector<std::uint16_t>& freeRefs, NewConfiguration& config, NewArrays& arrays)
{
    std::vector<std::vector<DriveReference>> spans(request.spanCount);
    // Starts at the largest value so that the first drive read always replaces it.
    std::uint64_t smallest = std::numeric_limits<std::uint64_t>::max();
    for (std::size_t i = 0; i < request.driveIds.size(); ++i) {
        MemberDrive drive;
        const int status = readMemberDrive(reads, ids::Device(request.driveIds[i]), drive);
        if (status != 0) {
            return status;
        }
        // Drives fill the spans in request order: with 3 drives per span, indexes 0 to 2 go to
        // span 0 and 3 to 5 to span 1.
        spans[i / request.drivesPerSpan].push_back(drive.reference);
        smallest = std::min(smallest, drive.coercedSize);
        arrays.blockSize = drive.blockSize;
    }
    const std::size_t taken = std::min<std::size_t>(request.spanCount, freeRefs.size());
    arrays.refs.assign(freeRefs.begin(), freeRefs.begin() + static_cast<std::ptrdiff_t>(taken));
    // Removing the references keeps the next group from reusing them: from free references 0, 1
    // and 2, a group of two spans takes 0 and 1 and leaves 2.
    freeRefs.erase(freeRefs.begin(), freeRefs.begin() + static_cast<std::ptrdiff_t>(taken));
    arrays.blocks = smallest;
    for (std::size_t s = 0; s < arrays.refs.size(); ++s) {
        config.addArray(smallest, arrays.refs[s], spans[s]);
    }
    return 0;
}

// Reads and adds one spare at a time, so spares added before a failed read stay in `config`; a
// nonzero status means it may be partly filled.
int addRequestSpares(const DriveGroupCreationRequest& request, const std::vector<std::uint16_t>& refs,
                     const ControllerReads& reads, NewConfiguration& config)
{
    for (std::uint16_t deviceId : request.spareIds) {
        MemberDrive drive;
        if (const int status = readMemberDrive(reads, ids::Device(deviceId), drive)) {
            utils::formatted_log_t(utils::DEBUG, "Error Processing spare %1%") % deviceId;
            return status;
        }
        config.addSpare(drive.reference, refs);
    }
    return 0;
}

} // namespace model
} // namespace plugins
