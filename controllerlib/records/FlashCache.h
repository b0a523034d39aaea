#pragma once

// The SSD (flash) cache: the cache-details record of the flash-cache variant
// (getCacheDetails; its size is drovex::cachedetails::kSize in WholeRecords.h)
// and the list of logical drives to cache (setSSCDLDs).

#include "controllerlib/RecordAccess.h"

#include <cstddef>
#include <cstdint>

namespace drovex {

// Cache details (0x01170600, 312 bytes): 256-byte entries from 24.
namespace cachedetails {
constexpr Field kEntryCount{0x04, 4};
constexpr std::size_t kEntries = 24;
constexpr std::size_t kEntrySize = 256;
// relative to the entry
constexpr Field kUsedUnits{16, 4};
constexpr Field kTotalUnits{20, 4};
} // namespace cachedetails

// Logical drives to cache (0x03100100): the command sends the first `size`
// bytes, 11 + count.
namespace sscdldlist {
constexpr std::size_t kCapacity = 272;
constexpr Field kSize{0x00, 4};
constexpr Field kCount{0x04, 4};
constexpr std::size_t kTargetIds = 11;
constexpr std::size_t kMaxTargetIds = kCapacity - kTargetIds; // 261
} // namespace sscdldlist

} // namespace drovex
