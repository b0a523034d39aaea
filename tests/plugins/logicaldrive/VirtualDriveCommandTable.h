#pragma once

// A command table for the virtual-drive tests: the records of one controller
// as a test sets them (controller information, manufacturing defaults,
// member drives, logical drives, the SSD-cache list, schedules, the
// configuration and the foreign configurations), a status or an exception
// to inject per entry, and the names of the entries in the order they ran.

#include "controllerlib/CommandHelperInfo.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace vdtest {

struct TableState {
    using Bytes = std::vector<std::uint8_t>;

    std::string generation = "BK";
    Bytes ctrlInfo = Bytes(2384, 0);
    Bytes mfcDefaults = Bytes(80, 0);
    std::map<std::uint16_t, Bytes> pdInfo;  // 512-byte records by device id
    std::map<std::uint8_t, Bytes> ldInfo;   // 384-byte records by target id, in list order
    std::vector<std::uint8_t> cachedDrives; // the SSD-cache list
    Bytes patrolRead = Bytes(208, 0);       // also read as the 120-byte form
    Bytes consistencyCheck = Bytes(168, 0); // also read as the 120-byte form
    Bytes config;                           // slot 151
    std::vector<Bytes> foreignConfigs;      // slot 158 by index; 255: the last one
    std::uint32_t foreignCount = 0;         // slot 156
    std::map<std::string, int> failures;    // injected status by entry name
    std::vector<std::string> calls;         // entry names in order
    std::vector<int> importIndexes;         // readConfigAfterImport indexes in order
    std::vector<int> infoTargets;           // getLogicalDriveInfo target ids in order
    int infoFailureFrom = -1;               // getLogicalDriveInfo fails (12) from this call on
    int outstandingBlocks = 0;              // allocated and not yet released
    // The changing commands (VirtualDriveChangeCommands.cpp).
    Bytes sentProperties;         // the 32 bytes of slot 120 or 121
    std::uint16_t sentTarget = 0; // slot 120's target id and sequence
    std::uint16_t sentSequence = 0;
    std::vector<int> deleted;             // slot 103: target id * 256 + purge flag
    Bytes distribution = Bytes(10804, 0); // slot 105, every target id
    Bytes partitions = Bytes(14344, 0);   // slot 106, every disk
    std::vector<int> partitionReads;      // slot 106: target id * 256 + disk

    int calledTimes(const std::string& name) const;
};

// The one state of the process, with the stand-in array scan's document and
// the array scan's store; reset() before each test.
TableState& tableState();
void resetTableState();
const _COMMAND_HELPER_INFO* virtualDriveCommandTable();
// The same with the update counters.
const _COMMAND_HELPER_INFO* virtualDriveCommandTableWithCounters();
// Adds slots 103, 105, 106, 120 and 121 over the state above.
void addChangeCommands(_COMMAND_HELPER_INFO& table);

// The table's text for a status: 77 "0x11004", 59 "0x11007", 12 "0x11001", 1043 "0x11002",
// anything else "Error".
const char* errorDescription(std::uint32_t status);

} // namespace vdtest
