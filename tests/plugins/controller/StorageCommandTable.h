#pragma once

// A command table with one controller's storage for the configuration
// handlers: drives with their security bits, logical drives, the operating
// system's distribution and partition records, a configuration, and a log
// of the commands that changed something. Statuses can be injected per
// entry name.

#include "controllerlib/CommandHelperInfo.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace storagetest {

struct Drive {
    std::uint16_t deviceId;
    std::uint8_t scsiType = 0;
    bool locked = false;
    bool foreignKey = false;
};

struct LogicalDrive {
    std::uint8_t targetId;
    bool epd = false;
    std::uint16_t member = 0xFFFF; // first member device of its array (EPD volumes)
};

// Where the operating system sees a drive: its disk number and whether a
// partition of it holds the operating system.
struct OsDisk {
    std::uint32_t diskNumber;
    bool holdsOs;
};

struct StorageState {
    std::string generation = "BK";
    std::string productName = "Brimlok RAID 7720";
    std::vector<Drive> drives;
    std::vector<LogicalDrive> logicalDrives;
    std::map<std::uint16_t, OsDisk> ldDisks; // by target id
    std::map<std::uint16_t, OsDisk> pdDisks; // by device id
    bool extendedArrays = false;
    std::map<std::string, int> failures; // entry name -> status
    std::vector<std::string> log;        // entry names run, in order
    int clearedWithForce = -1;
    int pdListsHeld = 0; // allocated and not yet released
};

StorageState& storageState();
const _COMMAND_HELPER_INFO* storageCommandTable();

} // namespace storagetest
