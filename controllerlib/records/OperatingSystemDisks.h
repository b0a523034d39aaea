#pragma once

// The operating system's view of the controller's drives (legacy commands
// 1/12 for a logical drive, 1/21 for the physical drives, 0/8 for the
// partitions of one disk).

#include "controllerlib/RecordAccess.h"

#include <cstddef>
#include <cstdint>

namespace drovex {

// Distribution list (10,804 bytes): which operating-system disk a drive is.
namespace distribution {
constexpr std::size_t kSize = 10804;
constexpr Field kCount{0x00, 4};
constexpr std::size_t kEntries = 0x04;
constexpr std::size_t kEntrySize = 36;
constexpr std::size_t kMaxEntries = 300;
constexpr Field kDeviceId{0x00, 2};   // relative to the entry: target id or device id
constexpr Field kDiskNumber{0x04, 4}; // relative to the entry: the disk the partition query takes
constexpr Field kTargetId{0x04,
                          1}; // relative to the entry: its low byte, the target id a drive's query takes
constexpr TextField kDiskName{0x10, 20}; // relative to the entry: the OS disk name ("/dev/sdb")
} // namespace distribution

// Partition table of one operating-system disk (14,344 bytes).
namespace partitions {
constexpr std::size_t kSize = 14344;
constexpr Field kKind{0x00, 4}; // 0 and 1: the disk carries a partition table
constexpr Field kCount{0x04, 4};
constexpr std::size_t kEntries = 0x08;
constexpr std::size_t kEntrySize = 112;
constexpr std::size_t kMaxEntries = 128;
constexpr Field kIsOsPartition{0x00, 1}; // relative to the entry: 1 holds the operating system
} // namespace partitions

static_assert(distribution::kEntries + distribution::kMaxEntries * distribution::kEntrySize ==
                  distribution::kSize,
              "distribution list size");
static_assert(partitions::kEntries + partitions::kMaxEntries * partitions::kEntrySize == partitions::kSize,
              "partition table size");

} // namespace drovex
