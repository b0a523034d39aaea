#pragma once

// The possible virtual-drive sizes of the three kinds of RAID level that a
// GX-line configuration service (GX3, and the GX2 service built on the same
// code) offers. Span tables, drive classification, size groups and reading
// drive documents are those every family shares (plugins/family/common).
//
// Sizes are counts of 512-byte blocks ("properties"/"size"/"coerced"/
// "512blocks" of a drive document). Drive counts are 32-bit: a group of 256
// or more drives counts as such.

#include "json/Array.h"

#include "hubrex_export.h"

#include <cstdint>

namespace plugins {
namespace gx {

// The option lists: one element per virtual-drive count k = 1 and, when the
// group holds enough drives, 2; each with "virtualDriveCount", then the
// parallel arrays "possibleSize", "isSpareAllowed" and
// "physicalDevicePerDriveGroup". Each gives false and adds nothing for a
// drive count or minimum of 0 (support::Reply::possibleSizesUnbuildable).
//
// Striped: every count j from the minimum to n / k, size (j - parity) x S.
HUBREX_EXPORT bool populateStripedPossibleSizes(std::uint32_t driveCount, double smallestSize,
                                                json::Array& options, std::uint8_t minimum,
                                                std::uint8_t parityDrives);
// RAID 1: one option of size S on two drives when minimum x k drives are there.
HUBREX_EXPORT bool populateRaid1PossibleSizes(std::uint32_t driveCount, double smallestSize,
                                              json::Array& options, std::uint8_t minimum);
// Mirrored: counts j from the minimum to n / k, odd ones only or (evenOnly)
// even ones only, size j / 2 x S.
HUBREX_EXPORT bool populateMirroredPossibleSizes(std::uint32_t driveCount, double smallestSize,
                                                 json::Array& options, std::uint8_t minimum, bool evenOnly);

} // namespace gx
} // namespace plugins
