#pragma once

// The members of a GX-line configuration service that say which virtual
// drives a client can make: the RAID levels with their drive counts, the
// free drives in disk groups of like drives, the pairs of RAID level and
// disk group with enough drives, the possible sizes per size group, and the
// one settings profile those pairs name.

#include "controllerlib/RecordAccess.h"
#include "json/Array.h"
#include "json/Object.h"

#include "hubrex_export.h"

#include <cstdint>
#include <map>
#include <optional>

namespace plugins {
namespace gx {

struct RaidLevelChoices {
    json::Array raidLevels;
    // RAID id -> fewest drives, one entry per level offered.
    std::map<std::uint8_t, std::uint8_t> minimums;
};

// RAID 0, 1 and 1E as the controller offers them (CtrlInfo 0x5DC), RAID 10
// always; RAID 10's drive distribution over up to 16 of the free drives.
HUBREX_EXPORT RaidLevelChoices buildRaidLevels(const drovex::ConstRecord& ctrlInfo,
                                               std::uint32_t freeDriveCount);

// The disk groups of the controller's mixing case (CtrlInfo 0x5F0 bits 6
// and 3), each with the free drives that meet its rule.
HUBREX_EXPORT json::Array buildDiskGroups(const drovex::ConstRecord& ctrlInfo, const json::Array& freeDrives);

// {"raidId", "groupId", "settingId" 1} for each RAID level and disk group
// with at least the level's fewest drives.
HUBREX_EXPORT json::Array allowedConfigurations(const RaidLevelChoices& levels,
                                                const json::Array& diskGroups);

// {"options", "raidId", "groupId"} for each RAID level and size group with
// enough drives of a known size; none when the controller names 0 as a
// level's fewest drives (its possible sizes cannot be built).
HUBREX_EXPORT std::optional<json::Array> simpleConfigurations(const drovex::ConstRecord& ctrlInfo,
                                                              const RaidLevelChoices& levels,
                                                              const json::Array& sizeGroups);

// The settings profile (id 1) of the GX virtual-drive vocabulary.
HUBREX_EXPORT json::Object virtualDriveSettings();

} // namespace gx
} // namespace plugins
