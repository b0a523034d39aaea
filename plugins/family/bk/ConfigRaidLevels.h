#pragma once

// The "raidLevels" section of the configuration service: one object per
// RAID level the controller offers (CtrlInfo supported-level bits, drive
// counts per level, the RAID 1E odd-count bit, the drives per array), in a
// fixed order, the spanned levels with their drive-count distribution.

#include "controllerlib/RecordAccess.h"
#include "json/Array.h"

#include "hubrex_export.h"

#include <cstdint>
#include <map>
#include <vector>

namespace plugins {
namespace bk {

// What the allowed configurations need of the listed levels.
struct RaidLevelOffer {
    // raidId -> fewest drives, for every listed level, walked in raidId order.
    std::map<std::uint8_t, std::uint8_t> minimumDrives;
    // The raidIds (20-23) of the listed SSD-cache levels, in listing order.
    std::vector<std::uint8_t> sscdRaidIds;
};

// Fills `raidLevels`; `usableDrives` (the drives usable for a new group)
// bounds the spanned distributions.
HUBREX_EXPORT RaidLevelOffer buildRaidLevels(const drovex::ConstRecord& ctrlInfo, std::uint16_t usableDrives,
                                             json::Array& raidLevels);

} // namespace bk
} // namespace plugins
