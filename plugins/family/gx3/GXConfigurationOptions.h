#pragma once

// The computations behind the RAID options of a GX-line configuration
// service (GX3, and the GX2 service built on the same code): RAID-level
// names, the smallest drive of a group, the possible virtual-drive sizes of
// the three kinds of RAID level, the RAID 10 span-depth table, the free and
// configured drives of a physical-devices collection and the size groups.
//
// Sizes are counts of 512-byte blocks ("properties"/"size"/"coerced"/
// "512blocks" of a drive document). Drive counts are 32-bit: a group of 256
// or more drives counts as such.

#include "json/Array.h"
#include "json/Object.h"

#include "hubrex_export.h"

#include <cstdint>
#include <string>

namespace plugins {
namespace gx {

// The "raidLevel" of the first entry of `raidLevels` whose "raidId" (its
// low 8 bits) is `code`; empty when none is.
HUBREX_EXPORT std::string getRaidLevelName(std::uint8_t code, const json::Array& raidLevels);

// The smallest size among the drive documents; 2^64 for none. A document
// without the size reads as 0.
HUBREX_EXPORT double getMinimumCoercedSize(const json::Array& drives);

// The option lists: one element per virtual-drive count k = 1 and, when the
// group holds enough drives, 2; each with "virtualDriveCount", then the
// parallel arrays "possibleSize", "isSpareAllowed" and
// "physicalDevicePerDriveGroup". A drive count or minimum of 0 throws
// utils::PluginException {1, "Failed: either totalPd count or minimum
// required drive is equal to 0"}.
//
// Striped: every count j from the minimum to n / k, size (j - parity) x S.
HUBREX_EXPORT void populateStripedPossibleSizes(std::uint32_t driveCount, double smallestSize,
                                                json::Array& options, std::uint8_t minimum,
                                                std::uint8_t parityDrives);
// RAID 1: one option of size S on two drives when minimum x k drives are there.
HUBREX_EXPORT void populateRaid1PossibleSizes(std::uint32_t driveCount, double smallestSize,
                                              json::Array& options, std::uint8_t minimum);
// Mirrored: counts j from the minimum to n / k, odd ones only or (evenOnly)
// even ones only, size j / 2 x S.
HUBREX_EXPORT void populateMirroredPossibleSizes(std::uint32_t driveCount, double smallestSize,
                                                 json::Array& options, std::uint8_t minimum, bool evenOnly);

// "allowedPDCount" (4, 6, 8 ... up to `maxDrives`, those with a span count)
// and "spanDepthPerPDCount" (per count, the span counts 2 to 8 that cut it
// into even spans of at least two drives).
HUBREX_EXPORT void populateSpanDepthTable(std::uint32_t maxDrives, json::Object& table);
// One {"count", "possibleSpanCount"} row per allowed count of the table.
HUBREX_EXPORT void populatePhysicalDeviceDistribution(const json::Object& table, json::Array& rows);

// Appends the free drives (unconfigured good, not foreign) of the
// collection's "values" to `freeDrives` and adds to the two counts: free
// drives to `unconfigured`, online drives and hot spares to `configured`.
HUBREX_EXPORT void classifyPhysicalDevices(const json::Object& collection, json::Array& freeDrives,
                                           std::uint32_t& unconfigured, std::uint32_t& configured);

// Cuts each bucket's "physicalDevices" (largest first) into groups whose
// largest drive is at most 1.1 times their smallest, and appends them as
// {"groupId" 10, 11 ..., "groupName" "UNKNOWN", "physicalDevices"}.
HUBREX_EXPORT void groupPhysicalDevicesBySize(const json::Array& buckets, json::Array& groups);

// Members of a drive document's "properties"; 0 or empty when absent:
// "size"/"coerced"/"512blocks", "physicalBlockSize" (whole bytes),
// "type"/"media" and "type"/"interface".
HUBREX_EXPORT std::uint64_t coercedBlocksOf(const json::UnknownElement& drive);
HUBREX_EXPORT std::uint64_t blockSizeOf(const json::UnknownElement& drive);
HUBREX_EXPORT std::string mediaOf(const json::UnknownElement& drive);
HUBREX_EXPORT std::string interfaceOf(const json::UnknownElement& drive);

} // namespace gx
} // namespace plugins
