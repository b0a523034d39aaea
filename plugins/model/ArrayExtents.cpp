/*
 * Works out the free block ranges and the capacities of one drive array from its configuration
 * records. computeArrayExtents resets the caller's record and fills the array's geometry, then
 * collectSpans gathers the occupied spans and walkGaps turns the holes between them into extents.
 * arrayCapacity needs that filled record, and writeStorageJson converts its result to JSON.
 * Positions and extents count blocks on a single drive, while the total and used counts cover all
 * drives together.
 */
#include "plugins/model/ArrayExtents.h"

#include "utils/Conversion.h"
#include "json/Elements.h"

#include <algorithm>
#include <cmath>

namespace plugins {

namespace model {

namespace {

// 1 << (code mod 32): never a shift of 64 or more, never a stripe of 0.
std::uint64_t stripeOf(std::uint8_t code)
{
    // Codes 7 and 39 both give 128.
    return std::uint64_t{1} << (code % 32);
}

// A floating-point block count as an unsigned count, held below 2^64.
std::uint64_t toBlocks(double value)
{
    constexpr double LIMIT = 18446744073709551616.0; // 2^64
    // The negated test also sends NaN to 0.
    if (!(value > 0)) {
        return 0;
    }
    // Converting a double of 2^64 or more to the unsigned type is undefined, so it saturates
    // first.
    if (value >= LIMIT) {
        return ~std::uint64_t{0};
    }
    return static_cast<std::uint64_t>(value);
}

// Each logical drive adds at most one span, the first that refers to the array. The stripe kept at
// the end is that of the last logical drive collected.
void collectSpans(const support::ConfigDataView& config, std::uint16_t reference, const ExtentRules& rules,
                  ArrayExtents& out)
{
    for (std::size_t i = 0; i < config.logicalDriveCount(); ++i) {
        const support::LogicalDriveRecordView ld = config.logicalDrive(i);
        for (std::size_t s = 0; s < ld.spanDepth(); ++s) {
            const support::SpanView span = ld.span(s);
            if (span.arrayRef != reference) {
                continue;
            }
            if (out.spanCount >= ArrayExtents::MAX_SPAN_ITEMS && rules.stopWhenFull) {
                return;
            }
            // Added before the table check below, so spans that find no room still count as used.
            out.usedBlocks += span.numBlocks * std::uint64_t{ld.numDrives()};
            if (out.spanCount < ArrayExtents::MAX_SPAN_ITEMS) {
                out.spans[out.spanCount] = {ld.targetId(), ld.primaryRaidLevel(), span.startBlock,
                                            span.numBlocks};
            }
            ++out.spanCount;
            out.stripe = stripeOf(ld.stripeSizeCode());
            break;
        }
    }
    // Without stopWhenFull the count can run past the table; walkGaps indexes by it, so it must be
    // cut back.
    out.spanCount = std::min<std::uint32_t>(out.spanCount, ArrayExtents::MAX_SPAN_ITEMS);
}

// Limit, start and size of one extent, read from the same record.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
void addExtent(ArrayExtents& out, std::size_t limit, std::uint64_t start, std::uint64_t size)
{
    // Extents beyond the limit are dropped silently.
    if (out.extentCount < std::min(limit, ArrayExtents::EXTENT_ROOM)) {
        out.extents[out.extentCount++] = {start, size};
    }
}

void walkGaps(ArrayExtents& out, const ExtentRules& rules)
{
    // The walk needs ascending starts. Sorting can also change item 0, from which raidLevel()
    // reads.
    std::sort(out.spans.begin(), out.spans.begin() + out.spanCount,
              [](const ArraySpanItem& a, const ArraySpanItem& b) { return compareSpanItemStart(a, b) < 0; });
    std::uint64_t position = 0;
    for (std::size_t i = 0; i < out.spanCount; ++i) {
        const ArraySpanItem& item = out.spans[i];
        if (position < item.startBlock) {
            std::uint64_t gap = item.startBlock - position;
            // Only the size is rounded down to whole stripes. With stripe 128, a gap of 4000
            // blocks from position 1000 becomes 3968 and still starts at 1000.
            gap -= gap % out.stripe;
            if (gap >= ArrayExtents::MIN_GAP) {
                addExtent(out, rules.maxExtents, position, gap);
            }
        }
        position = item.startBlock + item.numBlocks;
    }
    if (position < out.blocksPerDrive) {
        // The tail is neither rounded nor held to MIN_GAP, and its size is recorded even when the
        // extent table has no room.
        out.lastExtentSize = out.blocksPerDrive - position;
        addExtent(out, rules.maxExtents, position, out.lastExtentSize);
    }
}

void writeSize(json::Object& target, std::uint64_t blocks, std::uint32_t blockSize, bool zeroSmall,
               bool bytesAlsoSmall, bool blocksAsUInt64)
{
    double value = 0;
    std::string unit;
    utils::Conversion::convertSizeInBlocksToSuitableUnitsUsingBlocks(blocks, value, unit, blockSize);
    // Only the value and unit are zeroed; "512blocks" keeps the real count.
    if (zeroSmall && (unit == "KB" || (bytesAlsoSmall && unit == "BYTES"))) {
        value = 0;
        unit = "KB";
    }
    target["value"] = json::Number(value);
    target["unit"] = json::String(unit);
    if (blocksAsUInt64) {
        target["512blocks"] = json::UInt64(blocks);
    } else {
        target["512blocks"] = json::Number(static_cast<double>(blocks));
    }
}

} // namespace

// Compares rather than subtracts, because a 64-bit difference may not fit an int.
int compareSpanItemStart(const ArraySpanItem& a, const ArraySpanItem& b)
{
    if (a.startBlock < b.startBlock) {
        return -1;
    }
    return a.startBlock > b.startBlock ? 1 : 0;
}

void computeArrayExtents(const support::ConfigDataView& config, ids::Array array, const ExtentRules& rules,
                         ArrayExtents& out)
{
    const std::uint16_t reference = array.value();
    out = ArrayExtents();
    support::ArrayRecordView record;
    out.found = config.findArray(reference, record);
    if (out.found) {
        out.blocksPerDrive = record.blocksPerDrive();
        out.driveCount = record.rawDriveCount();
        out.firstDeviceId = record.deviceId(0);
    }
    out.totalBlocks = out.blocksPerDrive * std::uint64_t{out.driveCount};
    collectSpans(config, reference, rules, out);
    // An array that was not found has 0 used and 0 total blocks, so it leaves here too. The spans
    // then stay in configuration order.
    if (out.usedBlocks >= out.totalBlocks || (rules.spanLimit && out.spanCount >= ArrayExtents::SPAN_LIMIT)) {
        return;
    }
    walkGaps(out, rules);
}

ArrayCapacity arrayCapacity(const ArrayExtents& extents, std::uint64_t depth)
{
    ArrayCapacity capacity;
    const std::uint64_t n = extents.driveCount;
    if (n == 0) {
        return capacity;
    }
    const std::uint64_t total = extents.totalBlocks;
    const std::uint64_t used = extents.usedBlocks;
    // Without spans the level reads as 0, so an unused array reports its full raw size.
    switch (extents.raidLevel()) {
    case 0:
    case 23:
        capacity.storage = total * depth;
        capacity.configured = used * depth;
        break;
    case 1:
    case 17:
        // Whole blocks per drive first, as the controller counts them.
        capacity.storage = toBlocks(static_cast<double>(total / n) * // NOLINT(bugprone-integer-division)
                                    (static_cast<double>(n) / 2.0) * static_cast<double>(depth));
        capacity.configured = toBlocks(static_cast<double>(used / n) * // NOLINT(bugprone-integer-division)
                                       (static_cast<double>(n) / 2.0) * static_cast<double>(depth));
        break;
    case 5:
        // Four drives of 1000 blocks at depth 1 give 1000 * 3 = 3000.
        capacity.storage = (total / n) * (n - 1) * depth;
        capacity.configured = (used / n) * (n - 1) * depth;
        break;
    case 6:
        // With one drive, n - 2 would wrap to a huge unsigned number.
        capacity.storage = n < 2 ? 0 : (total / n) * (n - 2) * depth;
        capacity.configured = n < 2 ? 0 : (used / n) * (n - 2) * depth;
        break;
    default:
        break;
    }
    // Keeps the unsigned subtraction in free() from wrapping.
    if (capacity.configured > capacity.storage) {
        capacity.configured = capacity.storage;
    }
    return capacity;
}

void writeStorageJson(json::Object& out, const ArrayCapacity& capacity, std::uint32_t blockSize,
                      const StorageStyle& style)
{
    json::Object& storage = out["storage"];
    writeSize(storage["storage"], capacity.storage, blockSize, false, false, false);
    writeSize(storage["configured"], capacity.configured, blockSize, false, false, false);
    writeSize(storage["free"], capacity.free(), blockSize, true, style.bytesFreeAsZero,
              style.freeBlocksAsUInt64);
}

} // namespace model
} // namespace plugins
