#pragma once

// A command table of the health tests: controllers, drive records, logical
// drives and configurations built by hand, a failing command on demand.

#include "controllerlib/CommandHelperInfo.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace healthtest {

using Bytes = std::vector<std::uint8_t>;

struct TableState {
    std::vector<std::uint16_t> controllers{0};
    std::set<std::uint16_t> failingControllers; // getControllerInfo answers 3
    std::string generation = "BK";
    Bytes ctrlInfo = Bytes(2384, 0);
    Bytes connectors = Bytes(168, 0);
    std::map<std::uint16_t, Bytes> drives; // device id -> PDInfo
    std::map<std::uint8_t, Bytes> lds;     // target id -> LDInfo
    Bytes config;                          // ConfigData of slot 151
    int configStatus = 0;                  // status of slot 151
    Bytes foreignConfig;                   // ConfigData of slot 158
    int foreignStatus = 0;                 // status of slot 158
    std::uint32_t foreignCount = 1;        // count of the scan record (slot 156) with a foreign configuration
    Bytes bbuStatus = Bytes(64, 0);
    std::set<int> failingPackReads;        // energy-pack slots (17, 141-150) that answer 3
    std::set<std::uint16_t> failingDrives; // getPhysicalDeviceInfo answers 12
    std::uint64_t cacheVersion = 0;        // getCacheVersion answers 1 while 0
    int blocksAllocated = 0;
    int blocksFreed = 0;
    std::vector<int> calls; // command-table slots in call order
};

extern TableState g_state;

_COMMAND_HELPER_INFO makeTable();

// A drive record with a firmware state, connector index, slot and partner.
Bytes pdInfo(std::uint16_t deviceId, std::uint16_t fwState, std::uint8_t connector = 0, std::uint8_t slot = 0,
             std::uint16_t partner = 0xFFFF);
// A logical-drive record with a state and the byte-52 bit 2.
Bytes ldInfo(std::uint8_t targetId, std::uint8_t state, bool isEpd = false);
// A connector record with these names.
Bytes connectorList(const std::vector<std::string>& names);

} // namespace healthtest
