#pragma once

// A command table with one controller for the controller operations: drives
// with their states and patrol-read bits, logical drives, the SSD-cache list,
// the operating system's disks, the patrol-read and consistency-check
// records and states, and a log of every entry run. An entry can fail with a
// status or throw, by entry name ("getPhysicalDeviceInfo:9" names one drive).
// The controller list, read by the server for every request that names a
// controller, is not logged; it fails by its name too.

#include "controllerlib/CommandHelperInfo.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace opstest {

struct Drive {
    std::uint16_t deviceId;
    std::uint16_t fwState = 24; // online
    bool foreign = false;
    bool epd = false;
    bool locked = false;
    bool ssd = false;
    bool patrolActive = false; // PDInfo progInfo.active bit 1
    bool patrolPaused = false; // drive progress pause bit 1
    bool secureable = false;   // PDInfo allowedOps bit 28
    std::uint8_t scsiType = 0; // 0 disk
};

struct LogicalDrive {
    std::uint8_t targetId;
    bool epd = false;
    bool ccAllowed = true;
    bool sscd = false;     // itself an SSD-cache drive
    bool cacheable = true; // the SSD cache may serve it
};

struct OsDisk {
    std::uint32_t diskNumber;
    bool holdsOs;
};

struct OpsState {
    // The server's controller list, and each controller's SAS address as
    // its manufacturing defaults give it.
    std::vector<std::uint16_t> controllers = {1, 0};
    std::map<std::uint16_t, std::uint64_t> sasAddresses = {{1, 0x500605B000000100}, {0, 0x500605B00D3A7200}};
    std::string generation = "BK";
    std::string productName = "Brimlok RAID 7720";
    std::map<std::size_t, std::uint8_t> ctrlInfoBytes; // CtrlInfo bytes by offset
    std::vector<Drive> drives;
    std::vector<LogicalDrive> logicalDrives;
    std::uint32_t ldListCount = 0xFFFFFFFF; // the count the list states; all drives when untouched
    std::vector<std::uint8_t> sscd;         // SSD-cache target ids
    std::map<std::uint8_t, OsDisk> osDisks; // by target id; absent: not in the distribution
    std::uint32_t allowedOps = 7;
    std::uint8_t patrolState = 0;
    std::uint8_t checkState = 0;
    std::vector<std::uint8_t> patrolRecord = std::vector<std::uint8_t>(208, 0);
    std::vector<std::uint8_t> checkRecord = std::vector<std::uint8_t>(168, 0);
    std::map<std::string, int> failures;
    std::map<std::string, bool> throwsPlugin; // true: PluginException code 7; false: InputException
    std::vector<std::string> log;
    std::vector<std::uint8_t> written;     // the last properties record written
    int forced = -1;                       // the force flag of the last clear
    int listsHeld = 0;                     // repository lists not yet released
    int discardTarget = -1;                // the target id of the last pinned-cache discard
    std::vector<std::uint8_t> sscdWritten; // the last SSD-cache list record sent
    std::vector<std::uint8_t> keyIdRecord = std::vector<std::uint8_t>(256, 0);
    std::vector<std::uint8_t> suggestedKey = std::vector<std::uint8_t>(32, 0);
    std::vector<std::uint8_t> biosData = std::vector<std::uint8_t>(64, 0);
    // Key records as the commands received them, and the key-mode byte of the
    // create (computed from its selectors as the repository does).
    std::vector<std::uint8_t> createRecord, changeRecord, authenticateRecord;
    int keyMode = -1;
    // The TTY log: the byte count each chunk reports (the last one repeats),
    // the chunk (by index) whose read fails, the offsets read.
    std::vector<std::uint32_t> ttyCounts = {100};
    int ttyFailAt = -1;
    std::vector<std::uint32_t> ttyOffsets;
    // Personality, behaviour and profiles: the records read (behaviour values
    // and supported parameters by the mode asked for) and the changes sent.
    std::vector<std::uint8_t> personality = std::vector<std::uint8_t>(24, 0);
    std::vector<std::uint8_t> behavior = std::vector<std::uint8_t>(16, 0);
    std::map<std::uint16_t, std::vector<std::uint8_t>> behaviorValues, behaviorSupported;
    std::vector<std::uint8_t> behaviorWritten;
    std::vector<std::uint8_t> profileList = std::vector<std::uint8_t>(16, 0);
    int personalitySent = -1;
    std::vector<int> profileSent; // personality, profile id
};

OpsState& opsState();
const _COMMAND_HELPER_INFO* opsCommandTable();

// The entries of the log that change the controller.
std::vector<std::string> changes();

} // namespace opstest
