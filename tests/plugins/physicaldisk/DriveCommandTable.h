#pragma once

// An in-process command table for the physical-drive tests: hand-built drive
// records per device id, one controller record, the connector, PHY, lane and
// enclosure records, the SCSI pages and the SMART record, failures per
// entry, and a count of the commands that reached it, in all and per entry.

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
    std::map<std::uint16_t, Bytes> progress; // PDProgress by device id (zeros when absent)
    Bytes patrolStatus;
    std::uint32_t allowedOptions = 0;
    Bytes configuration;                         // handed out as allocated when not empty
    Bytes importedConfiguration;                 // the same, for the configuration after import
    std::map<std::uint8_t, Bytes> logicalDrives; // LDInfo by target id
    Bytes distribution;
    std::map<std::uint8_t, Bytes> partitions; // by the target id the read names
    // The state-changing commands, with their arguments: "startRebuild 8 3".
    std::vector<std::string> sent;
    // Statuses per entry name ("getControllerInfo", "getPhysicalDeviceInfo", ...).
    std::map<std::string, int> failures;
    int commands = 0;
    std::map<std::string, int> calls; // the commands by entry name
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
