#pragma once

// An in-process command table for the array-scan tests: one controller's
// generation, update counters, drives, configuration (and configurations
// after import), controller information, manufacturing defaults and
// logical-drive records, with a status to inject per entry. Counts the
// configuration reads and keeps every block it hands out until it is
// released, so a test sees a block that was never freed.

#include "controllerlib/CommandHelperInfo.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace drivegrouptest {

struct FakeDrive {
    bool foreign = false;
    bool locked = false;
    bool keyForeign = false;
    std::uint64_t sizeInBlocks = 0;
    std::uint16_t blockSize = 0;
    std::uint16_t sequence = 0;
};

struct ScanState {
    std::uint16_t controllerId = 0;
    std::string generation = "BK";
    std::uint32_t configCounter = 1;
    std::uint32_t foreignCounter = 1;
    std::map<std::uint16_t, FakeDrive> drives;
    std::vector<std::uint8_t> configuration;
    // Configuration after importing foreign configuration `index` (0xFF: all).
    std::map<std::uint8_t, std::vector<std::uint8_t>> afterImport;
    std::uint32_t foreignCount = 0;
    std::uint8_t maxLds = 64;
    std::uint8_t transportQuery = 0;                     // CtrlInfo byte 1998
    std::map<std::uint8_t, std::uint32_t> transportWord; // LDInfo 372 per target id
    int mfcTreatR1EAsR10 = -1;                           // -1: the manufacturing-defaults read fails
    // Bytes written over the controller information and the manufacturing
    // defaults (offset, bytes), and the allowed-options word.
    std::map<std::size_t, std::vector<std::uint8_t>> ctrlInfoBytes;
    std::map<std::size_t, std::vector<std::uint8_t>> mfcBytes;
    std::uint32_t allowedOptions = 1;
    // Injected statuses per entry name ("getConfigurationData", ...).
    std::map<std::string, int> failures;

    // The target ids the controller reports in use (getLDQueryList), and
    // every configuration given to addConfigurationData, as sent.
    std::vector<std::uint8_t> usedTargetIds;
    std::vector<std::vector<std::uint8_t>> added;

    std::atomic<int> configurationReads{0};
    std::atomic<int> afterImportReads{0};
    std::atomic<int> physicalDriveReads{0};
    std::vector<int> afterImportIndexes;
    std::set<void*> liveBlocks;
    // Runs at the start of every configuration read (getConfigurationData).
    std::function<void()> onConfigurationRead;
    std::mutex mutex;

    void reset();
};

ScanState& scanState();
const _COMMAND_HELPER_INFO* scanCommandTable();

} // namespace drivegrouptest
