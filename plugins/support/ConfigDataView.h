#pragma once

// A read-only view of a controller configuration (ConfigData): the 32-byte
// header, the array records (288 bytes, or 544 in the extended form), the
// 256-byte logical-drive records and the 40-byte spare records.
//
// Every count is held to what the buffer really holds: the header counts to
// the records that fit, a record's drive count to its 32 drive slots, a span
// depth to the 8 spans, a spare's array-reference count to its 16 slots.
// Fields are read through the little-endian readers, so nothing is ever
// read outside the buffer.
//
//     ConfigDataView config(block, size);
//     ArrayRecordView array;
//     if (config.findArray(reference, array)) { ... array.driveCount() ... }

#include "plugins/framework/ElementIds.h"

#include "controllerlib/RecordAccess.h"

#include "hubrex_export.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace plugins {
namespace support {

class HUBREX_EXPORT ArrayRecordView {
public:
    ArrayRecordView() : m_record(nullptr, 0), m_extended(false) {}
    ArrayRecordView(drovex::ConstRecord record, bool extended) : m_record(record), m_extended(extended) {}

    bool present() const { return m_record.size() != 0; }
    bool extended() const { return m_extended; }
    const drovex::ConstRecord& record() const { return m_record; }

    std::uint64_t blocksPerDrive() const;
    // The drive count as the record gives it (8 or 16 bits) and as it can be
    // walked (at most the 32 drive slots).
    std::uint16_t rawDriveCount() const;
    std::uint16_t driveCount() const;
    std::uint16_t reference() const;
    // Device id of drive slot k (0xFFFF: empty, or outside the record).
    std::uint16_t deviceId(std::size_t slot) const;

private:
    drovex::ConstRecord m_record;
    bool m_extended;
};

struct SpanView {
    std::uint64_t startBlock = 0;
    std::uint64_t numBlocks = 0;
    std::uint16_t arrayRef = 0;
};

class HUBREX_EXPORT LogicalDriveRecordView {
public:
    explicit LogicalDriveRecordView(drovex::ConstRecord record) : m_record(record) {}

    const drovex::ConstRecord& record() const { return m_record; }

    std::uint8_t targetId() const;
    std::string name() const;
    std::uint8_t primaryRaidLevel() const;
    std::uint8_t raidQualifier() const;
    std::uint8_t stripeSizeCode() const;
    std::uint8_t numDrives() const;
    // Byte 37 as given, and held to the 8 spans of the record.
    std::uint8_t rawSpanDepth() const;
    std::uint8_t spanDepth() const;
    std::uint8_t state() const;
    std::uint8_t isSscd() const;
    bool skippedInScan() const;
    SpanView span(std::size_t s) const;
    std::uint8_t field(drovex::Field f) const { return static_cast<std::uint8_t>(m_record.get(f)); }

private:
    drovex::ConstRecord m_record;
};

class HUBREX_EXPORT SpareRecordView {
public:
    explicit SpareRecordView(drovex::ConstRecord record) : m_record(record) {}

    std::uint16_t deviceId() const;
    bool dedicated() const;
    bool revertible() const;
    // The reference count, held to the 16 slots of the record.
    std::uint8_t arrayCount() const;
    std::uint16_t arrayRef(std::size_t k) const;
    // The arrays of references arrayRef(0) to arrayRef(arrayCount() - 1).
    std::vector<ids::Array> arrays() const;

private:
    drovex::ConstRecord m_record;
};

class HUBREX_EXPORT ConfigDataView {
public:
    // `size`: the bytes the buffer really has; the header's size word can
    // only make the view smaller.
    ConfigDataView(const void* data, std::size_t size);

    bool extended() const { return m_arraySize != kStandardArraySize; }
    std::size_t arrayRecordSize() const { return m_arraySize; }
    std::size_t arrayCount() const { return m_arrayCount; }
    std::size_t logicalDriveCount() const { return m_ldCount; }
    std::size_t spareCount() const { return m_spareCount; }
    // The header's spare-record count (16 bits at 12) as given.
    std::uint16_t headerSpareCount() const;

    ArrayRecordView array(std::size_t index) const;
    // The array record whose own reference equals `reference`; false when
    // no record carries it.
    bool findArray(std::uint16_t reference, ArrayRecordView& out) const;
    LogicalDriveRecordView logicalDrive(std::size_t index) const;
    SpareRecordView spare(std::size_t index) const;

    static constexpr std::size_t kStandardArraySize = 288;

private:
    drovex::ConstRecord m_record;
    std::size_t m_arraySize;
    std::size_t m_arrayCount;
    std::size_t m_ldCount;
    std::size_t m_spareCount;
    std::size_t m_ldStart;
    std::size_t m_spareStart;
};

} // namespace support
} // namespace plugins
