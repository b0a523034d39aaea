#include "plugins/logicaldrive/DriveGroupRecords.h"

#include "plugins/model/ForeignIdentifier.h"

namespace plugins {
namespace vdrive {

namespace {

constexpr std::uint8_t NO_TARGET_ID = 255;

bool spansArray(const support::LogicalDriveRecordView& record, std::uint8_t arrayRef)
{
    for (std::size_t s = 0; s < record.spanDepth(); ++s) {
        if (record.span(s).arrayRef == arrayRef) {
            return true;
        }
    }
    return false;
}

} // namespace

bool findDriveGroupRecord(const support::ConfigDataView& config, bool foreign, std::uint8_t targetId,
                          std::uint8_t arrayRef, unsigned& handedOut, std::size_t& index)
{
    if (!foreign) {
        return model::findLogicalDriveRecord(config, ids::Target(targetId), index);
    }
    unsigned withoutTarget = 0;
    for (std::size_t i = 0; i < config.logicalDriveCount(); ++i) {
        const support::LogicalDriveRecordView record = config.logicalDrive(i);
        if (!spansArray(record, arrayRef)) {
            continue;
        }
        if (record.targetId() != NO_TARGET_ID) {
            if (record.targetId() == targetId) {
                index = i;
                return true;
            }
            continue;
        }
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
