#pragma once

// The physical-devices list record of the fake command tables: a total
// size, a count and one entry per device (device id, the id of its
// enclosure, SCSI device type; the rest of an entry zero).
//
//     const std::vector<std::uint8_t> list =
//         testsupport::driveListRecord({{252, 252, 13}, {8, 252, 0}});   // an enclosure and a disk

#include <cstdint>
#include <vector>

namespace testsupport {

struct DriveListEntry {
    std::uint16_t deviceId;
    std::uint16_t enclDeviceId;
    std::uint8_t scsiType;
};

std::vector<std::uint8_t> driveListRecord(const std::vector<DriveListEntry>& entries);
// The same record in a block that std::free releases, as the repository
// hands lists out.
void* driveListBlock(const std::vector<DriveListEntry>& entries);

} // namespace testsupport
