#pragma once

// Choosing drives for the configuration services of every family, over the
// physical-devices list answer ({"values": [drive documents]}): the free and
// configured drives, and the size split that cuts drive groups into
// subgroups of drives of near-equal size.

#include "json/Array.h"
#include "json/Elements.h"
#include "json/Object.h"

#include "hubrex_export.h"

#include <cstdint>

namespace plugins {
namespace family {

// Unconfigured-good and not foreign.
HUBREX_EXPORT bool isFreeForConfiguration(const json::UnknownElement& drive);

// What a family asks of the drives it classifies.
struct DriveClassRule {
    // Only drives with "isUsable" are free or configured.
    bool usableOnly;
    // Drives exposed as EPD do not count as configured.
    bool skipExposedEpd;
};

// Appends the free drives of the list's "values" to `freeDrives` and adds
// to the two counts: free drives to `free`, online drives and hot spares to
// `configured`.
HUBREX_EXPORT void classifyDrives(const json::Object& list, const DriveClassRule& rule,
                                  json::Array& freeDrives, std::uint32_t& free, std::uint32_t& configured);

// How the subgroups of the size split are numbered: from 10 up, and
// skipping every id a group already carries when `skipIdsInUse`, so that no
// id of the document stands for two groups.
struct SubgroupNumbering {
    bool skipIdsInUse;
};

// Appends to `subgroups`, group by group, the runs of each group's
// "physicalDevices" sorted by coerced size, largest first: a drive stays in
// the run while the run's largest drive is at most 1.1 times its size.
// Subgroups are {"groupId", "groupName" "UNKNOWN", "physicalDevices"}.
HUBREX_EXPORT void splitDrivesBySize(const json::Array& groups, SubgroupNumbering numbering,
                                     json::Array& subgroups);

} // namespace family
} // namespace plugins
