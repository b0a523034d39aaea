/*
 * Finds the configuration record behind one entry of a drive group's list. Native groups need just
 * the target id; foreign ones are matched by array first, then by target id or by turn, with the
 * caller's counter carrying the turn from one call to the next.
 */
#include "plugins/logicaldrive/DriveGroupRecords.h"

#include "plugins/model/ForeignIdentifier.h"

namespace plugins {
namespace vdrive {

namespace {

constexpr std::uint8_t NO_TARGET_ID = 255;

bool spansArray(const support::LogicalDriveRecordView& record, ids::Array arrayRef)
{
    for (std::size_t s = 0; s < record.spanDepth(); ++s) {
        if (record.span(s).arrayRef == arrayRef.value()) {
            return true;
        }
    }
    return false;
}

} // namespace

bool findDriveGroupRecord(const support::ConfigDataView& config, bool foreign, ids::Target targetId,
                          // The counter and the index out-parameters: an unsigned& binds no std::size_t, so
                          // the compiler refuses the swap.
                          // NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
                          ids::Array arrayRef, unsigned& handedOut, std::size_t& index)
{
    if (!foreign) {
        return model::findLogicalDriveRecord(config, targetId, index);
    }
    unsigned withoutTarget = 0;
    for (std::size_t i = 0; i < config.logicalDriveCount(); ++i) {
        const support::LogicalDriveRecordView record = config.logicalDrive(i);
        if (!spansArray(record, arrayRef)) {
            continue;
        }
        if (record.targetId() != NO_TARGET_ID) {
            if (record.targetId() == targetId.value()) {
                index = i;
                return true;
            }
            continue;
        }
        // Counts the matching records without a target id up to the next one not yet given. With
        // handedOut at 1, the first such record compares 0 with 1 and is passed over, the second
        // compares 1 with 1, is returned, and handedOut becomes 2.
        if (withoutTarget++ == handedOut) {
            ++handedOut;
            index = i;
            return true;
        }
    }
    return false;
}

} // namespace vdrive
} // namespace plugins
