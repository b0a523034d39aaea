#pragma once

// The records of a configuration that adds to a controller's present one
// (addConfigurationData, slot 153): array records in the 288- or 544-byte
// form, 256-byte logical-drive records, 40-byte spare records, and the
// buffer that holds them behind the 32-byte header. Every creation of
// drive groups and virtual drives writes its records here; what differs
// between them (which arrays, where the drives start, how the blocks are
// counted) is in the values they pass.
//
//     NewConfiguration config(existing.extended());
//     config.addArray(blocks, reference, members);
//     config.addLogicalDrive(layout);
//     config.addSpare(member, references);
//     std::vector<std::uint8_t> buffer = config.build();

#include "plugins/support/ConfigDataView.h"

#include "hubrex_export.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace plugins {
namespace model {

// A drive as an array or spare record names it.
struct DriveReference {
    std::uint16_t deviceId = 0;
    std::uint16_t seqNum = 0;
};

// One span of a logical drive: its blocks on each drive of array `arrayRef`.
struct NewSpan {
    std::uint64_t startBlock = 0;
    std::uint64_t numBlocks = 0;
    std::uint16_t arrayRef = 0;
};

// Every field a new logical-drive record carries; all others stay 0.
struct LogicalDriveLayout {
    std::uint8_t targetId = 0;
    std::string name; // at most 15 characters are kept
    std::uint8_t defaultCachePolicy = 0;
    std::uint8_t accessPolicy = 0;
    std::uint8_t diskCachePolicy = 0;
    bool exclusive = false; // byte 25 bit 2
    std::uint8_t primaryRaidLevel = 0;
    std::uint8_t raidQualifier = 0;
    std::uint8_t stripeSizeCode = 0;
    std::uint8_t numDrives = 0;
    std::uint8_t initState = 0;
    std::uint8_t encryptionType = 0;
    std::uint8_t piType = 0;    // protection information type
    bool sscd = false;          // byte 0x2F: an SSD-cache drive
    std::vector<NewSpan> spans; // at most 8
};

class HUBREX_EXPORT NewConfiguration {
public:
    // `extended`: array records of the 544-byte form.
    explicit NewConfiguration(bool extended);

    static constexpr std::size_t kMaxDrivesPerArray = 32;
    static constexpr std::size_t kMaxSpans = 8;
    static constexpr std::size_t kMaxSpareArrays = 16;
    static constexpr std::size_t kMaxNameLength = 15;

    // A record of at most 32 members, each online (state 24).
    void addArray(std::uint64_t blocks, std::uint16_t reference, const std::vector<DriveReference>& members);
    // A copy of an array record of the present configuration, in its form.
    void addArrayCopy(const support::ArrayRecordView& array);
    void addLogicalDrive(const LogicalDriveLayout& layout);
    // A dedicated spare for the arrays `references` (at most 16).
    void addSpare(const DriveReference& drive, const std::vector<std::uint16_t>& references);

    std::size_t arraySize() const;
    // Header and records, the size word counting them all.
    std::vector<std::uint8_t> build() const;

    // The records alone, as written.
    static void writeArray(std::uint8_t* record, bool extended, std::uint64_t blocks, std::uint16_t reference,
                           const std::vector<DriveReference>& members);
    static void writeLogicalDrive(std::uint8_t* record, const LogicalDriveLayout& layout);
    static void writeSpare(std::uint8_t* record, const DriveReference& drive,
                           const std::vector<std::uint16_t>& references);

private:
    bool m_extended;
    std::vector<std::uint8_t> m_arrays;
    std::vector<std::uint8_t> m_logicalDrives;
    std::vector<std::uint8_t> m_spares;
    std::size_t m_arrayCount = 0;
    std::size_t m_ldCount = 0;
    std::size_t m_spareCount = 0;
};

// The free target ids of a configuration: 256 flags, true for an id that
// no logical-drive record uses (markFreeTargetIds).
using TargetIdTable = std::array<bool, 256>;
HUBREX_EXPORT TargetIdTable markFreeTargetIds(const support::ConfigDataView& config);
// The smallest id below `limit` that is free in the table and not in
// `used`; taken out of the table. `limit` when there is none.
HUBREX_EXPORT std::uint16_t pickFreeTargetId(TargetIdTable& table, std::uint16_t limit,
                                             const std::vector<std::uint8_t>& used);

} // namespace model
} // namespace plugins
