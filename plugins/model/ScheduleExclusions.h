#pragma once

// The exclusion lists of the patrol-read properties and the consistency-check
// schedule. Byte 3 counts the excluded target ids. The plain records (208 and
// 168 bytes) list them as 16-bit values from byte 4, as many as fit before the
// record's start time; the extended 120-byte records hold a map of 256 bits
// at bytes 8 to 39, bit (id mod 8) of byte (id div 8) for each excluded id.

#include "plugins/framework/ElementIds.h"

#include "hubrex_export.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace plugins {
namespace model {

// True when `targetId` is excluded by `record`: in the plain form, among the
// first count entries, of which at most `plainEntries` are read; in the
// extended form, when its bit of the map is set.
HUBREX_EXPORT bool isExcludedFromSchedule(const std::vector<std::uint8_t>& record, bool extended,
                                          std::size_t plainEntries, ids::Target targetId);

} // namespace model
} // namespace plugins
