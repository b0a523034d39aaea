#pragma once

// The simulated hardware: controllers with their enclosures, drives, drive
// groups (arrays), virtual drives, energy pack and event log. Plain data,
// guarded by the simulator's mutex.

#include "simulator/core/Faults.h"
#include "simulator/core/Overrides.h"

#include "controllerlib/EventRecords.h"

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace drovexsim {

// The four editions (entry points) of the library.
enum class Edition : std::uint8_t { Main = 0, ZQ = 1, GX3 = 2, GX2 = 3 };
constexpr int kEditionCount = 4;

// Controller families; BK and YGV controllers are served by the main edition.
enum class Family : std::uint8_t { BK, YGV, ZQ, GX3, GX2 };

Edition editionOf(Family family);
const char* familyName(Family family);
const char* editionName(Edition edition);

// One background operation on a drive or a virtual drive.
struct Operation {
    bool active = false;
    bool paused = false;
    std::uint16_t progress = 0; // 0..65535
    std::uint16_t elapsed = 0;  // seconds

    // The 32-bit progress word of records and events: progress, then elapsed seconds.
    std::uint32_t word() const { return progress | (std::uint32_t{elapsed} << 16); }
};

struct Enclosure {
    std::uint16_t deviceId = 0;
    std::uint8_t type = 3; // backplane
    std::uint8_t position = 1;
    std::uint8_t connector = 0;
    std::uint8_t slots = 8;
    std::uint8_t temperature = 28;
};

struct Drive {
    std::uint16_t deviceId = 0;
    std::uint16_t sequence = 1;
    std::uint16_t enclDeviceId = 0xFFFF;
    std::uint8_t slot = 0;
    std::uint16_t fwState = 0;
    std::uint64_t coercedBlocks = 0;
    std::uint16_t blockSize = 512;
    bool ssd = false;
    bool sata = false;
    bool foreign = false;
    bool epd = false;
    bool locating = false;
    bool spunDown = false;
    bool disabledForRemoval = false; // prepared for removal (and spun down)
    bool securityCapable = false;
    bool secured = false;
    bool locked = false;      // security-locked until a matching key is presented
    std::string lockKey;      // the key that unlocks it
    bool osPartition = false; // its disk holds the host's operating-system partition (0/8)
    std::uint8_t connector = 0;
    std::uint8_t temperature = 32;
    std::string vendor;
    std::string product;
    std::string revision;
    std::string serial;
    std::vector<std::uint16_t> dedicatedArrays; // for a dedicated hot spare
    bool revertibleSpare = false;               // the spare hands back to the replaced drive
    std::uint16_t copybackSource = 0xFFFF;      // while this drive receives a copyback
    Operation rebuild, patrol, clear, copyback, erase;
};

struct DriveGroup {
    std::uint16_t ref = 0;
    std::uint64_t blocksPerDrive = 0;
    std::vector<std::uint16_t> members; // device ids
};

struct VirtualDrive {
    std::uint8_t targetId = 0;
    std::uint16_t sequence = 1;
    std::uint8_t raidLevel = 0;
    std::vector<std::uint16_t> arrays; // spans: drive group refs
    std::uint64_t blocks = 0;
    // First block of each span on its array; unset: right after the virtual
    // drives before it on that array (a gap before it is free space).
    std::optional<std::uint64_t> startBlock;
    std::uint8_t stripeCode = 7; // 64 KiB
    std::uint8_t state = 3;      // drovex::LdState
    std::string name;
    bool locating = false;
    bool hidden = false;
    bool transportReady = false;
    bool blocked = false;
    bool secured = false;
    bool epd = false; // the single-drive volume of an exposed drive
    bool sscd = false;
    bool cached = false;   // in the SSD-cache list: cached by an SSD-cache drive
    bool osVolume = false; // the host operating system boots from it
    // Record fields the array scan shows (LdScanFields.cpp).
    std::uint8_t raidQualifier = 0;
    std::uint8_t diskCachePolicy = 0; // 0 unchanged, 1 enabled, 2 disabled
    bool emulation = false;
    std::uint8_t powerSavingSetting = 0; // 0 default, 1 auto, 2 max, 4 no cache, 8 T10
    std::uint8_t powerSavingCurrent = 0;
    std::uint8_t powerSavingOptions = 0; // 1 spin-up 60, 2 T10 support, 4 max with cache
    std::uint8_t dataProtection = 0;
    // Record fields the virtual-drive document shows (LdDocumentFields.cpp).
    std::uint8_t cachePolicy = 0x05; // write back, read ahead
    std::uint8_t currentCachePolicy = 0x05;
    std::uint8_t accessPolicy = 0; // 0 read-write, 2 read-only, 3 blocked
    std::uint8_t initState = 0;    // 0 none, 1 fast, 2 full
    bool consistent = true;
    bool noBgi = false;
    bool tandrilExclusive = false;            // cluster access exclusive (byte 25 bit 2)
    std::uint32_t createdSeconds = 700000000; // seconds since 2000-01-01
    Operation cc, bgi, init, recon, erase;
    // What a running erase or expansion leaves at its end (LdOperationEnds.h).
    bool deleteAfterErase = false;
    std::uint8_t expansionPercentage = 0;
    // What the running reconstruction makes of the drive group at its end
    // (handlers/DriveGroupOperationHandlers.cpp): level, kind (0 same
    // count, 1 add, 2 remove) and the drives of its record.
    std::uint8_t reconLevel = 0;
    std::uint8_t reconKind = 0;
    std::vector<std::uint16_t> reconDrives;
};

struct EnergyPack {
    bool present = false;
    std::uint8_t type = 2;
    std::uint8_t subType = 0;
    std::uint16_t voltage = 4050;
    std::uint16_t temperature = 30;
    std::uint8_t chargePercent = 100;
    std::uint16_t designCapacity = 1215;
    std::uint16_t cycleCount = 12;
    std::vector<std::uint8_t> properties; // 32-byte record as last written
    Operation learn;
};

struct EventLog {
    std::uint32_t newest = 0;
    std::uint32_t oldest = 1;
    std::uint32_t clear = 0;
    std::uint32_t shutdown = 0;
    std::uint32_t boot = 0;
    std::deque<drovex::EventDetail> entries; // oldest first
};

struct FlashStaging {
    bool open = false;
    std::uint32_t announced = 0;
    std::vector<std::uint8_t> image;
    // A GX3 controller keeps a flashed image pending until its next reset.
    bool pending = false;
    std::uint32_t mode = 0;
    std::uint8_t imageType = 0;
};

// Settings and manufacturing data of a controller that its records show
// (hardware file member "settings"); the defaults are those of a typical
// RAID controller with memory.
struct ProfileSpec {
    std::uint16_t id = 1;
    std::uint8_t personality = 1;
    std::uint16_t maxPhysicalDevices = 240;
    std::uint16_t maxVirtualDrives = 64;
    std::uint16_t maxSataDevices = 240;
    std::uint16_t maxPcieDevices = 0;
    bool isDefault = true;
};

struct ScheduleSpec {
    std::uint8_t mode = 0;
    std::uint8_t maxConcurrent = 4;
    bool includeSsd = false;
    std::uint32_t startTime = 0; // seconds since 2000-01-01 local time
    std::uint32_t interval = 604800;
};

struct ControllerSettings {
    std::uint16_t mfgDate = (19u << 9) | (6u << 5) | 12u; // packed year-2000 / month / day
    std::uint16_t reworkDate = 0;
    std::uint8_t personality = 1;        // 1 RAID, 2 HBA, 4 SDS, 8 JBOD
    std::uint8_t pendingPersonality = 0; // 0: no change pending
    std::uint16_t behaviorMode = 0;
    std::uint16_t currentProfile = 1;
    std::vector<ProfileSpec> profiles{ProfileSpec{}};
    std::uint8_t oemId = 1;
    std::uint8_t subOemId = 0;
    std::string chipRevision = "C0";
    std::uint8_t temperatureCtrl = 0; // 0: 10 degrees below the RAID-on-chip sensor
    std::uint8_t clusterNodes = 0;
    std::string keyId;
    std::vector<std::uint8_t> pcieLaneSpeeds; // supported-speed masks; empty: no PCIe lanes
    bool sesAssociationByPort = false;
    std::uint8_t bootMode = 0;
    std::uint8_t verboseMode = 0;
    std::uint8_t ekmStatus = 0;
    ScheduleSpec patrolRead{};
    ScheduleSpec consistencyCheck{1, 2, false, 0, 2592000};
};

// The controller's drive-security lock key; assigned while
// Controller::lockKeyAssigned. A create while a key is assigned stages a
// change that a change command with the current key applies.
struct SecurityKey {
    std::string key;
    std::uint8_t mode = 0; // key-mode byte of the create
    bool changeStaged = false;
    std::string stagedKey;
    std::string stagedKeyId;
    std::uint8_t stagedMode = 0;
};

struct Controller {
    Family family = Family::BK;
    // The last configuration given to addConfigurationData, as received.
    std::vector<std::uint8_t> lastAddedConfig;
    std::uint32_t editionId = 0;
    std::uint32_t pciBus = 0;
    std::uint8_t pciDevice = 0;
    std::uint8_t pciFunction = 0;
    std::uint16_t pciVendorId = 0x1000;
    std::uint16_t pciDeviceId = 0x0016;
    std::string productName;
    std::string serial;
    std::uint64_t sasAddress = 0;
    std::string packageVersion;
    std::string firmwareVersion;
    std::string driverName = "drovexsim";
    std::string driverVersion = "1.0.0";
    std::uint16_t memoryMB = 0;
    bool alarmPresent = true;
    bool alarmEnabled = true;
    bool alarmSilenced = false;
    std::int64_t clockOffset = 0; // seconds added to the host clock
    bool clockPinned = false;     // the clock stands at pinnedTime
    std::int64_t pinnedTime = 0;  // seconds since 1970 (UTC)
    std::uint8_t temperatureRoc = 55;
    std::vector<std::uint8_t> ctrlProp; // 64-byte properties record

    std::vector<Enclosure> enclosures;
    std::vector<Drive> drives;
    std::vector<DriveGroup> arrays;
    std::vector<VirtualDrive> virtualDrives;
    EnergyPack energyPack;
    EventLog events;
    FlashStaging flash;
    bool selfResetAfterFlash = true;    // CtrlInfo adapter operations 2 bit 16
    std::string flashedFirmwareVersion; // APP version of a flashed image, until the reset
    bool perfCollection = false;        // performance collection runs
    std::uint16_t perfDuration = 0;     // its polling duration
    std::uint8_t patrolState = 0;       // 0 stopped, 2 active, 4 paused
    bool lockKeyAssigned = false;
    bool pinnedCache = false;         // CtrlInfo adapter status bit 5, until a discard
    SecurityKey security;             // the drive-security lock key (SecurityHandlers.cpp)
    std::string ttyLog;               // the TTY log text (TtyLogHandlers.cpp)
    std::uint32_t ttyChunk = 4096;    // the bytes one TTY-log read hands out at most
    std::uint16_t pendingProfile = 0; // a profile change waiting for the reboot (ModeHandlers.cpp)
    ControllerSettings settings;
    std::map<std::uint8_t, std::uint8_t> phyLinkSpeed; // PHY -> link speed code, once set
    std::map<std::uint8_t, std::uint8_t> laneSpeed;    // lane -> lane speed code, once set
    // Raw records for reads the simulator does not model, keyed by
    // "0x%08X" opcode or "t/c", optionally followed by ":<mbox byte 0>" or
    // "@<device>" (see requestDevice).
    std::map<std::string, std::vector<std::uint8_t>> blobs;
    // Fields written over the records the controller answers.
    std::vector<Override> overrides;

    Drive* findDrive(std::uint16_t deviceId);
    Enclosure* findEnclosure(std::uint16_t deviceId);
    VirtualDrive* findVd(std::uint8_t targetId);
    DriveGroup* findArray(std::uint16_t ref);
    bool reportsDriveEvents() const { return family == Family::BK || family == Family::YGV; }
};

struct Hardware {
    unsigned tickMs = 1000;
    unsigned opTicks = 30; // ticks a background operation takes
    std::string tracePath;
    std::string controlPath; // UNIX socket of the control interface
    std::vector<std::unique_ptr<Controller>> controllers;
    FaultList faults; // set from the start
};

} // namespace drovexsim
