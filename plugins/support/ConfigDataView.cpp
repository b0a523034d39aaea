/*
 * Reads a configuration held as one block of bytes: a header, then the arrays, the logical drives
 * and the spares, each run starting where the one before it ends. The ConfigDataView constructor
 * settles the usable size, the array layout, the starts and the counts once; the accessors then
 * cut single records out by index and wrap them in the record views. Counts are limited to what
 * the bytes or the fixed tables can hold, and an index past them gives an empty view or a fallback
 * value instead of a read.
 */
#include "plugins/support/ConfigDataView.h"

#include "controllerlib/records/ConfigData.h"
#include "controllerlib/records/PhysicalDrive.h"

#include <algorithm>

namespace plugins {
namespace support {

using namespace drovex;

namespace {

// How many records of `recordSize` bytes fit in [start, end), at most `count`.
std::size_t fitting(std::size_t count, std::size_t start, std::size_t end, std::size_t recordSize)
{
    // The sizes are unsigned, so a start past the end would wrap to a huge room if it were
    // subtracted. A record cut off at the end is not counted: with count 5, start 100, end 350 and
    // records of 100 bytes, 250 / 100 leaves 2.
    if (start >= end || recordSize == 0) {
        return 0;
    }
    return std::min(count, (end - start) / recordSize);
}

ConstRecord slice(const ConstRecord& whole, std::size_t at, std::size_t size)
{
    const std::uint8_t* bytes = whole.bytes(at, size);
    return bytes != nullptr ? ConstRecord(bytes, size) : ConstRecord(nullptr, 0);
}

} // namespace

std::uint64_t ArrayRecordView::blocksPerDrive() const
{
    return m_record.get(configdata::kArrayBlocks);
}

// The count as the record states it, which may be more than the member table holds; loops over the
// slots go by driveCount().
std::uint16_t ArrayRecordView::rawDriveCount() const
{
    return static_cast<std::uint16_t>(
        m_record.get(m_extended ? configdata::kArrayExtNumDrives : configdata::kArrayNumDrives));
}

std::uint16_t ArrayRecordView::driveCount() const
{
    return static_cast<std::uint16_t>(std::min<std::size_t>(rawDriveCount(), configdata::kMaxArrayMembers));
}

std::uint16_t ArrayRecordView::reference() const
{
    return static_cast<std::uint16_t>(
        m_record.get(m_extended ? configdata::kArrayExtRef : configdata::kArrayRef));
}

std::uint16_t ArrayRecordView::deviceId(std::size_t slot) const
{
    const std::size_t memberSize =
        m_extended ? configdata::kArrayExtMemberSize : configdata::kArrayMemberSize;
    // Both layouts start their members at the same offset and differ in the step between them. The
    // position is only computed here; nothing is read until the slot and the record's length are
    // checked, and a failure of either answers kEmptyMember.
    const std::size_t at = configdata::kArrayMembers + slot * memberSize + configdata::kMemberDeviceId.offset;
    if (slot >= configdata::kMaxArrayMembers || !m_record.contains(at, configdata::kMemberDeviceId.width)) {
        return configdata::kEmptyMember;
    }
    return static_cast<std::uint16_t>(m_record.get(at, configdata::kMemberDeviceId.width));
}

std::uint8_t LogicalDriveRecordView::targetId() const
{
    return field(configdata::kLdTargetId);
}

std::string LogicalDriveRecordView::name() const
{
    return m_record.text(configdata::kLdName);
}

std::uint8_t LogicalDriveRecordView::primaryRaidLevel() const
{
    return field(configdata::kLdPrimaryRaidLevel);
}

std::uint8_t LogicalDriveRecordView::raidQualifier() const
{
    return field(configdata::kLdRaidQualifier);
}

std::uint8_t LogicalDriveRecordView::stripeSizeCode() const
{
    return field(configdata::kLdStripeSize);
}

std::uint8_t LogicalDriveRecordView::numDrives() const
{
    return field(configdata::kLdNumDrives);
}

std::uint8_t LogicalDriveRecordView::rawSpanDepth() const
{
    return field(configdata::kLdSpanDepth);
}

// Limited to the spans the record has room for, so a loop up to this value stays within what
// span() reads.
std::uint8_t LogicalDriveRecordView::spanDepth() const
{
    return static_cast<std::uint8_t>(std::min<std::size_t>(rawSpanDepth(), configdata::kMaxSpans));
}

std::uint8_t LogicalDriveRecordView::state() const
{
    return field(configdata::kLdState);
}

std::uint8_t LogicalDriveRecordView::isSscd() const
{
    return field(configdata::kLdIsSscd);
}

bool LogicalDriveRecordView::skippedInScan() const
{
    return m_record.flag(configdata::kLdSkipInScan);
}

SpanView LogicalDriveRecordView::span(std::size_t s) const
{
    SpanView span;
    // The limit is the table's, not spanDepth(): a span beyond the stated depth but within the
    // table is still read, so the caller has to stop at spanDepth().
    if (s >= configdata::kMaxSpans) {
        return span;
    }
    const std::size_t at = configdata::kLdSpans + s * configdata::kLdSpanSize;
    span.startBlock =
        m_record.get(at + configdata::kSpanStartBlock.offset, configdata::kSpanStartBlock.width);
    span.numBlocks = m_record.get(at + configdata::kSpanNumBlocks.offset, configdata::kSpanNumBlocks.width);
    span.arrayRef = static_cast<std::uint16_t>(
        m_record.get(at + configdata::kSpanArrayRef.offset, configdata::kSpanArrayRef.width));
    return span;
}

std::uint16_t SpareRecordView::deviceId() const
{
    return static_cast<std::uint16_t>(m_record.get(sparerecord::kDeviceId));
}

bool SpareRecordView::dedicated() const
{
    return m_record.flag(sparerecord::kDedicated);
}

bool SpareRecordView::revertible() const
{
    return m_record.flag(sparerecord::kRevertible);
}

std::uint8_t SpareRecordView::arrayCount() const
{
    // The limit comes before the narrowing to a byte; the other way round a value of 256 would
    // become 0.
    return static_cast<std::uint8_t>(
        std::min<std::uint64_t>(m_record.get(sparerecord::kArrayCount), sparerecord::kMaxArrays));
}

std::uint16_t SpareRecordView::arrayRef(std::size_t k) const
{
    // Entries are two bytes wide, so k = 3 is read 6 bytes into the table. Past the table the
    // answer is 0, which looks the same as a stored 0.
    return k < sparerecord::kMaxArrays ? m_record.u16(sparerecord::kArrayRefs + 2 * k) : 0;
}

std::vector<ids::Array> SpareRecordView::arrays() const
{
    // Keeps the stored order and any duplicates; arrayCount() is already limited, so arrayRef's
    // fallback is not reached here.
    std::vector<ids::Array> arrays;
    for (std::size_t k = 0; k < arrayCount(); ++k) {
        arrays.emplace_back(arrayRef(k));
    }
    return arrays;
}

ConfigDataView::ConfigDataView(const void* data, std::size_t size)
    : m_record(data, size), m_arraySize(kStandardArraySize), m_arrayCount(0), m_ldCount(0), m_spareCount(0),
      m_ldStart(configdata::kHeaderSize), m_spareStart(configdata::kHeaderSize)
{
    const std::size_t declared = m_record.get(configdata::kSize);
    // The smaller of the stated size and the bytes given wins: 4000 stated with 1000 given leaves
    // 1000. The record is cut to it, so later reads and the counts below share one end.
    const std::size_t end = std::min(declared, m_record.size());
    m_record = ConstRecord(m_record.data(), end);
    // Without a whole header the counts stay 0, so every index is out of range for the accessors.
    if (end < configdata::kHeaderSize) {
        return;
    }
    // A stored size other than the standard one selects the extended layout; the stored number
    // itself is not used as the step between records.
    m_arraySize = m_record.get(configdata::kArraySize) == kStandardArraySize ? configdata::kArraySizeLegacy
                                                                             : configdata::kArraySizeExt;
    // The order matters: each start is built from the limited count before it. If 4 arrays are
    // stated and 3 fit, the logical drives are taken to start after the third.
    m_arrayCount = fitting(m_record.get(configdata::kArrayCount), configdata::kHeaderSize, end, m_arraySize);
    m_ldStart = configdata::kHeaderSize + m_arrayCount * m_arraySize;
    m_ldCount = fitting(m_record.get(configdata::kLogDrvCount), m_ldStart, end, configdata::kLdRecordSize);
    m_spareStart = m_ldStart + m_ldCount * configdata::kLdRecordSize;
    m_spareCount = fitting(m_record.get(configdata::kSpareCount), m_spareStart, end, sparerecord::kSize);
}

// As the header states it, so it can be higher than the number of spares that spare() gives.
std::uint16_t ConfigDataView::headerSpareCount() const
{
    return static_cast<std::uint16_t>(m_record.get(configdata::kSpareCount));
}

ArrayRecordView ConfigDataView::array(std::size_t index) const
{
    if (index >= m_arrayCount) {
        return ArrayRecordView();
    }
    return ArrayRecordView(slice(m_record, configdata::kHeaderSize + index * m_arraySize, m_arraySize),
                           extended());
}

bool ConfigDataView::findArray(std::uint16_t reference, ArrayRecordView& out) const
{
    // The first array with the reference wins if several carry it. A miss resets `out` too, so
    // nothing from an earlier search stays in it.
    for (std::size_t i = 0; i < m_arrayCount; ++i) {
        ArrayRecordView candidate = array(i);
        if (candidate.reference() == reference) {
            out = candidate;
            return true;
        }
    }
    out = ArrayRecordView();
    return false;
}

// The index is the position in the run, not the drive's targetId().
LogicalDriveRecordView ConfigDataView::logicalDrive(std::size_t index) const
{
    if (index >= m_ldCount) {
        return LogicalDriveRecordView(ConstRecord(nullptr, 0));
    }
    return LogicalDriveRecordView(
        slice(m_record, m_ldStart + index * configdata::kLdRecordSize, configdata::kLdRecordSize));
}

SpareRecordView ConfigDataView::spare(std::size_t index) const
{
    if (index >= m_spareCount) {
        return SpareRecordView(ConstRecord(nullptr, 0));
    }
    return SpareRecordView(slice(m_record, m_spareStart + index * sparerecord::kSize, sparerecord::kSize));
}

} // namespace support
} // namespace plugins
