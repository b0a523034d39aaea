#pragma once

// Builders of the hand-made records the drive tests put in the test command
// table (DriveCommandTable.h).

#include "DriveCommandTable.h"

#include "controllerlib/RecordAccess.h"

#include <cstdint>
#include <string>
#include <vector>

namespace drivetest {

inline drovex::MutableRecord record(Bytes& bytes)
{
    return drovex::MutableRecord(bytes.data(), bytes.size());
}

// Vendor, product, revision and vendor-specific text of standard inquiry data
// inside a drive record.
void setInquiry(Bytes& drive, const std::string& vendor, const std::string& product,
                const std::string& revision, const std::string& info);
// PHY n: its connector and, when `valid`, its SAS port number.
void setPhy(std::size_t n, std::uint8_t connector, std::uint8_t port, bool valid = true);
// Connector n: location code and name; the count grows to cover it.
void setConnector(std::size_t n, std::uint8_t location, const std::string& name);
// Lane n: its connector and, when `valid`, its PCIe link number.
void setLane(std::size_t n, std::uint8_t connector, std::uint8_t link, bool valid = true);

struct EnclosureSpec {
    std::uint16_t deviceId = 0;
    std::uint8_t type = 2;
    std::uint16_t slots = 8;
    std::uint8_t position = 1;
    std::uint8_t connector = 0;
    std::uint8_t slotOffset = 0;
    std::uint16_t drives = 0;
};
// Entry n of the plain enclosure list; the count grows to cover it.
void setPlainEnclosure(std::size_t n, const EnclosureSpec& spec);
// The extended list with one entry of `length` bytes per spec.
void setExtendedEnclosures(const std::vector<EnclosureSpec>& specs, std::uint32_t length = 32);
// The enclosure's own drive record: inquiry data and its position.
Bytes& addEnclosureDevice(std::uint16_t deviceId, const std::string& product, std::uint8_t position);

struct ArraySpec {
    std::uint16_t ref = 0;
    std::uint64_t blocksPerDrive = 0;
    std::vector<std::uint16_t> members;
};
struct LogicalDriveSpec {
    std::uint8_t targetId = 0;
    std::uint16_t firstSpanArray = 0;
};
// A configuration with the arrays (288-byte records, or 544 when `extended`)
// and the logical drives, its size word set.
Bytes configuration(const std::vector<ArraySpec>& arrays, const std::vector<LogicalDriveSpec>& lds,
                    bool extended = false);

} // namespace drivetest
