#pragma once

// An in-process command table for the physical-drive tests: hand-built drive
// records per device id, one controller record, the connector, PHY, lane and
// enclosure records, the SCSI pages and the SMART record, failures per
// entry, and a count of the commands that reached it.

#include "controllerlib/CommandHelperInfo.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace drivetest {

using Bytes = std::vector<std::uint8_t>;

struct DriveCommandState {
    Bytes ctrlInfo;
    std::string generation = "BK";
    std::map<std::uint16_t, Bytes> drives; // drive and enclosure records by device id
    Bytes connectors;
    Bytes phys;
    Bytes lanes;
    Bytes enclosureList;
    Bytes enclosureListExt; // handed out as allocated when not empty
    Bytes autoConfig;
    Bytes smart;
    Bytes serialPage;
    Bytes temperaturePage;
    std::string keyId;
    // Statuses per entry name ("getControllerInfo", "getPhysicalDeviceInfo", ...).
    std::map<std::string, int> failures;
    int commands = 0;
    int blocksHandedOut = 0;
    int blocksFreed = 0;
    std::vector<std::string> serverIds;

    DriveCommandState();
};

// The one state of the process; reset by each fixture.
DriveCommandState& state();
const _COMMAND_HELPER_INFO* driveCommandTable();

// A fresh 512-byte drive record of `deviceId`, stored under it: a disk in
// no enclosure, both connector indexes 0xFF.
Bytes& addDrive(std::uint16_t deviceId);

} // namespace drivetest
