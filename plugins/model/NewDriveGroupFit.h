#pragma once

// Whether the virtual drives asked for fit the drives they are laid on: the
// total requested size against what the group's member drives hold at its
// RAID level. Shared by the creation on a free hole and the creations of new
// drive groups, so that a size the drives cannot hold is refused before any
// configuration is sent.

#include "plugins/model/VirtualDriveLayout.h"

#include "hubrex_export.h"

#include <cstdint>
#include <vector>

namespace plugins {
namespace model {

// The total size of `drives` in blocks of `blockSize`, saturating at the
// largest value (a size the conversion refuses counts as that).
HUBREX_EXPORT std::uint64_t requestedBlocks(const std::vector<VirtualDriveSpec>& drives,
                                            std::uint16_t blockSize);

// The blocks a drive group holds at the layout's level: every span of
// `drivesPerSpan` drives giving `memberBlocks` each.
HUBREX_EXPORT std::uint64_t groupHoldsBlocks(const LayoutParameters& layout, std::uint64_t memberBlocks);

// "" when `drives` fit a new group whose smallest member drive gives
// `memberBlocks`, else the refusal naming both sizes.
HUBREX_EXPORT std::string newDriveGroupFitRefusal(const std::vector<VirtualDriveSpec>& drives,
                                                  const LayoutParameters& layout, std::uint64_t memberBlocks);

// The refusal for `requested` blocks where `holds` blocks are free.
HUBREX_EXPORT std::string sizeRefusal(std::uint64_t requested, std::uint64_t holds, std::uint16_t blockSize,
                                      const char* holder);

} // namespace model
} // namespace plugins
