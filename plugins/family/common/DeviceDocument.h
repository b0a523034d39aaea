#pragma once

// The sizes and levels that the configuration services of every family read
// out of the drive documents of the physical-devices list and out of their
// RAID level lists; a missing member, or one of another type, reads as 0 or
// "".

#include "json/Elements.h"

#include "hubrex_export.h"

#include <cstdint>
#include <string>

namespace plugins {
namespace family {

// "properties"."size"."coerced"."512blocks" as a whole number of blocks.
HUBREX_EXPORT std::uint64_t coercedBlocks(const json::UnknownElement& drive);
// The smallest coerced size of the drives (a missing size counts as 0);
// 2^64 for no drive.
HUBREX_EXPORT double smallestCoercedBlocks(const json::Array& drives);

// The "raidLevel" text of the first level whose "raidId" (low 8 bits) is
// `raidId`; empty when none is.
HUBREX_EXPORT std::string raidLevelName(std::uint8_t raidId, const json::Array& raidLevels);

} // namespace family
} // namespace plugins
