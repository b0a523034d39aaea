// What a main-edition controller tells about new configurations: the RAID
// levels it offers with their drive counts, the stripe sizes it accepts, the
// SSD-cache write-back support, and the manufacturing defaults of a new
// virtual drive. The drive-mix rules stay those of CtrlRecords.cpp; other
// mixing cases and limits are field overrides of ctrlInfo.

#include "simulator/core/records/RecordBuilders.h"

#include "controllerlib/records/ControllerSettings.h"
#include "controllerlib/records/CtrlInfo.h"

namespace drovexsim {

using namespace drovex;

namespace {

// Fewest (bits 0-3) and most (bits 4-15) drives per RAID level.
std::uint16_t driveCounts(std::uint16_t fewest, std::uint16_t most)
{
    return static_cast<std::uint16_t>(fewest | most << 4);
}

bool mainEdition(const Controller& c)
{
    return c.family == Family::BK || c.family == Family::YGV;
}

} // namespace

void writeConfigurationCapabilities(const MutableRecord& r, const Controller& c)
{
    if (!mainEdition(c)) {
        return;
    }
    // RAID 0, 1, 5, 6, 10, 50, 60 and the SSD-cache RAID 1 and 5; RAID 1E
    // (bit 3) is not offered.
    r.set(ctrlinfo::kRaidLevelsSupported,
          0x01u | 0x02u | 0x04u | 0x10u | 0x20u | 0x40u | 0x80u | 1u << 13 | 1u << 14);
    const std::pair<BitField, std::uint16_t> counts[] = {
        {ctrlinfo::kRaid0Min, driveCounts(1, 32)},   {ctrlinfo::kRaid1Min, driveCounts(2, 32)},
        {ctrlinfo::kRaid5Min, driveCounts(3, 32)},   {ctrlinfo::kRaid1EMin, driveCounts(3, 32)},
        {ctrlinfo::kRaid6Min, driveCounts(3, 32)},   {ctrlinfo::kRaid10Min, driveCounts(4, 240)},
        {ctrlinfo::kRaid50Min, driveCounts(6, 240)}, {ctrlinfo::kRaid60Min, driveCounts(6, 240)},
    };
    for (const auto& level : counts) {
        r.set(Field{level.first.offset, level.first.width}, level.second);
    }
    r.set(ctrlinfo::kStripeSizeOperationsMin, 7);  // 64 KB
    r.set(ctrlinfo::kStripeSizeOperationsMax, 11); // 1 MB
    r.set(ctrlinfo::kLdOperationsSupportSSCWriteBack, c.memoryMB != 0 ? 1 : 0);
}

void writeConfigurationDefaults(const MutableRecord& r, const Controller& c)
{
    if (!mainEdition(c)) {
        return;
    }
    r.set(mfcdefaults::kStripeSize, 9); // 256 KB
    r.set(mfcdefaults::kWriteBack, c.memoryMB != 0 ? 1 : 0);
    r.set(mfcdefaults::kReadAhead, 1);
    r.set(mfcdefaults::kCachedIo, 0);
}

} // namespace drovexsim
