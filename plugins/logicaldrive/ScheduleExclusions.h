#pragma once

// The exclusion lists of the patrol-read properties and the consistency-check
// schedule: byte 3 counts the excluded target ids, which follow as 16-bit
// values from byte 4 in the plain records (208 and 168 bytes) and as 8-bit
// values from byte 8 in the extended 120-byte records.

#include "hubrex_export.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace plugins {
namespace vdrive {

// True when `targetId` is among the first count entries of the list; only
// the entries the record holds are read (102 in the plain patrol-read form,
// 82 in the plain schedule form, 112 in the extended forms).
HUBREX_EXPORT bool isExcludedFromSchedule(const std::vector<std::uint8_t>& record, bool extended,
                                          std::uint8_t targetId);

} // namespace vdrive
} // namespace plugins
