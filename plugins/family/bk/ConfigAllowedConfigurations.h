#pragma once

// "allowedConfiguration" and "allowedSimpleConfiguration" of the
// configuration service: which RAID level may be built on which drive group
// with which settings profile, and the ready-made plans of the simple
// creation (RAID 0, 1, 5 and 6 on the size subgroups).

#include "plugins/family/bk/ConfigRaidLevels.h"

#include "controllerlib/RecordAccess.h"
#include "json/Array.h"

#include "hubrex_export.h"

#include <cstddef>
#include <cstdint>

namespace plugins {
namespace bk {

// `groups`: the classification groups; `sscdWriteBack`: CtrlInfo
// logical-drive operations bit 15.
HUBREX_EXPORT void buildAllowedConfigurations(const RaidLevelOffer& offer, const json::Array& groups,
                                              bool sscdWriteBack, json::Array& allowed);

// `subgroups`: the size subgroups of the classification groups.
HUBREX_EXPORT void buildAllowedSimpleConfigurations(const RaidLevelOffer& offer,
                                                    const json::Array& raidLevels,
                                                    const json::Array& subgroups,
                                                    const drovex::ConstRecord& ctrlInfo, bool ygv,
                                                    json::Array& simple);

// The options of a striped level on `driveCount` drives of `smallestBlocks`
// blocks each: per virtual-drive count k (at most 64), every drive count
// from `minimumDrives` per group that k groups can have, the size of each
// virtual drive (`parityDrives` drives of a group hold no data) and whether
// every group could take one drive more as a spare.
HUBREX_EXPORT void populateSimpleConfigOptions(std::size_t driveCount, double smallestBlocks,
                                               json::Array& options, std::size_t minimumDrives,
                                               std::size_t parityDrives, bool noSpare);
// The same for a mirror: even drive counts only when `evenOnly`, half the
// drives hold data, a spare is possible as soon as one drive is left over.
HUBREX_EXPORT void populateMirrorSimpleConfigOptions(std::size_t driveCount, double smallestBlocks,
                                                     json::Array& options, std::size_t minimumDrives,
                                                     bool spare, bool evenOnly, bool noSpare);

} // namespace bk
} // namespace plugins
