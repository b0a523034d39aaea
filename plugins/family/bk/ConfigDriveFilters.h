#pragma once

// The drive filters of the configuration service over the physical-devices
// list answer ({"values": [drive documents]}), and the size split that cuts
// drive groups into subgroups of drives of near-equal size: this family's
// rules over plugins/family/common/DriveSelection.h.

#include "json/Array.h"
#include "json/Object.h"

#include "hubrex_export.h"

#include <cstdint>

namespace plugins {
namespace bk {

// Usable drives: "isUsable" and unconfigured-good, not foreign, appended to
// `drives` and counted in `configurable`; usable online drives and hot
// spares not exposed as EPD counted in `configured`.
HUBREX_EXPORT void collectConfigurableDevices(const json::Object& list, json::Array& drives,
                                              std::uint16_t& configurable, std::uint16_t& configured);
// Unconfigured-good, not foreign SSDs (candidates for the SSD cache).
HUBREX_EXPORT void collectSSDCacheCandidates(const json::Object& list, json::Array& drives);
// Unconfigured-good, not foreign SSDs whose interface is exactly "PCIe".
HUBREX_EXPORT void collectNVMeCandidates(const json::Object& list, json::Array& drives);

// Appends to `subgroups`, group by group, the runs of each group's drives
// sorted by coerced size, largest first: a drive stays in the run while the
// run's largest drive is at most 1.1 times its size. Subgroups are named
// "UNKNOWN" and numbered from 10 up, skipping every id a group of `groups`
// already carries, so that no id of the document stands for two groups.
HUBREX_EXPORT void splitDriveGroupsBySize(const json::Array& groups, json::Array& subgroups);

} // namespace bk
} // namespace plugins
