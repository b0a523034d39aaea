#pragma once

// The free extents and capacities of one array of a configuration: the one
// computation behind the array-helper document's "storage" and
// "freeSpaceCount" (DriveGroupHelper) and the holes of RaidUtility. The two
// callers differ where their rules differ, through ExtentRules:
//
//   - the array-helper scan keeps collecting span items past a full table
//     (only the used blocks keep adding up), multiplies the capacities by
//     the span depth of the array's logical drives, and writes a free size
//     in "KB" or "BYTES" as 0 KB;
//   - RaidUtility stops collecting when the table is full and writes the
//     free block count as an unsigned 64-bit number.
//
// Arithmetic on controller values: the stripe is 1 << (code mod 32); every
// product of controller counts is unsigned 64-bit; a floating-point
// capacity is held below 2^64 before it becomes a count; an array without
// drives has capacity 0.

#include "plugins/framework/ElementIds.h"
#include "plugins/support/ConfigDataView.h"

#include "hubrex_export.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace json {
class Object;
}

namespace plugins {

namespace model {

struct ArrayExtent {
    std::uint64_t start = 0;
    std::uint64_t size = 0;
};

struct ArraySpanItem {
    std::uint8_t targetId = 0;
    std::uint8_t raidLevel = 0; // PRL
    std::uint64_t startBlock = 0;
    std::uint64_t numBlocks = 0;
};

// The working record of one array.
struct ArrayExtents {
    static constexpr std::size_t MAX_EXTENTS = 32;
    // The room for extents when the rules ask for more than MAX_EXTENTS.
    static constexpr std::size_t EXTENT_ROOM = 128;
    static constexpr std::size_t MAX_SPAN_ITEMS = 256;
    // Arrays carrying this many spans or more get no extents.
    static constexpr std::size_t SPAN_LIMIT = 16;
    // A gap smaller than this (in blocks) is no extent.
    static constexpr std::uint64_t MIN_GAP = 0x800;

    bool found = false;
    std::uint64_t blocksPerDrive = 0;
    std::uint16_t driveCount = 0; // as the array record gives it
    std::uint16_t firstDeviceId = 0xFFFF;
    std::uint64_t totalBlocks = 0;
    std::uint64_t usedBlocks = 0;
    std::uint64_t stripe = 1;
    std::uint32_t extentCount = 0;
    std::array<ArrayExtent, EXTENT_ROOM> extents{};
    std::uint32_t spanCount = 0;
    std::array<ArraySpanItem, MAX_SPAN_ITEMS> spans{};
    std::uint64_t lastExtentSize = 0; // the tail extent; 0 when there is none

    // The RAID level (PRL) of span item 0; 0 without span items.
    std::uint8_t raidLevel() const { return spanCount == 0 ? 0 : spans[0].raidLevel; }
};

struct ExtentRules {
    // Stop collecting span items (and adding used blocks) when the table is full.
    bool stopWhenFull = false;
    // Arrays carrying SPAN_LIMIT spans or more get no extents.
    bool spanLimit = true;
    // The extents collected at most, the tail included (up to EXTENT_ROOM).
    std::size_t maxExtents = ArrayExtents::MAX_EXTENTS;
};

// Fills `out` for the array record whose own reference is `array`.
HUBREX_EXPORT void computeArrayExtents(const support::ConfigDataView& config, ids::Array array,
                                       const ExtentRules& rules, ArrayExtents& out);

// Orders span items by start block (unsigned): -1, 0 or 1.
HUBREX_EXPORT int compareSpanItemStart(const ArraySpanItem& a, const ArraySpanItem& b);

// The capacity (T) and the capacity in use (U) in blocks by the RAID level of
// the array, multiplied by the span depth `depth`; 0 for levels outside
// 0/23, 1/17, 5, 6 and for an array without drives.
struct ArrayCapacity {
    std::uint64_t storage = 0;
    std::uint64_t configured = 0;
    std::uint64_t free() const { return storage - configured; }
};
HUBREX_EXPORT ArrayCapacity arrayCapacity(const ArrayExtents& extents, std::uint64_t depth);

struct StorageStyle {
    // "free" in "KB" or "BYTES" is written as 0 KB (else only "KB").
    bool bytesFreeAsZero = false;
    // "free"."512blocks" as an unsigned 64-bit number (else a double).
    bool freeBlocksAsUInt64 = false;
};

// Writes out["storage"] = {"storage", "configured", "free"} from the
// capacity, converted with the block size (0: 512).
HUBREX_EXPORT void writeStorageJson(json::Object& out, const ArrayCapacity& capacity, std::uint32_t blockSize,
                                    const StorageStyle& style);

} // namespace model
} // namespace plugins
