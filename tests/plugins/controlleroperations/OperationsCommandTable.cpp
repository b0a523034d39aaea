#include "plugins/controlleroperations/OperationsCommandTable.h"

#include "controllerlib/RecordAccess.h"
#include "controllerlib/records/ConfigData.h"
#include "controllerlib/records/ControllerSettings.h"
#include "controllerlib/records/CtrlInfo.h"
#include "controllerlib/records/FlashCache.h"
#include "controllerlib/records/LogicalDrive.h"
#include "controllerlib/records/OperatingSystemDisks.h"
#include "controllerlib/records/PhysicalDrive.h"
#include "controllerlib/records/WholeRecords.h"
#include "utils/Exceptions.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace opstest {

namespace {

using namespace drovex;

// Log entries that count as changes to the controller. They are compared with whole log strings,
// so a function named here has to log its bare name: an entry with a suffix, such as
// "discardPinnedCache:3", would not match. A new changing call needs a line here or changes() will
// pass over it.
const char* const CHANGING[] = {"setPatrolReadProperties",
                                "setPatrolReadPropertiesEXT",
                                "startPatrolReadOperation",
                                "stopPatrolReadOperation",
                                "suspendPatrolReadOperation",
                                "resumePatrolReadOperation",
                                "setCCScheduleProperties",
                                "setCCSchedulePropertiesEXT",
                                "clearConfiguration",
                                "discardPinnedCache",
                                "setSSCDLDs",
                                "createKeyController",
                                "changeKeyController",
                                "authenticateKeyController",
                                "deleteKeyController",
                                "clearTTYLogInfo",
                                "setControllerPersonalityInfo",
                                "setControllerBehaviorMode",
                                "setControllerProfileInfo"};

int run(const std::string& entry)
{
    OpsState& s = opsState();
    // Logged before any failure is raised, so a call that throws or returns an error still shows
    // up in the log.
    s.log.push_back(entry);
    // An entry in throwsPlugin wins over one in failures. Its value picks the exception type: true
    // for PluginException, false for InputException.
    auto thrown = s.throwsPlugin.find(entry);
    if (thrown != s.throwsPlugin.end()) {
        if (thrown->second) {
            throw utils::PluginException(__FILE__, __LINE__, "injected plugin failure", 7);
        }
        throw utils::InputException(__FILE__, __LINE__, "injected input failure");
    }
    auto failure = s.failures.find(entry);
    return failure == s.failures.end() ? 0 : failure->second;
}

// Returns the first drive with this id, or null if there is none. The pointer refers into the
// state's own drives container, so it must not be kept across a change to that container.
const Drive* driveOf(std::uint16_t deviceId)
{
    for (const Drive& d : opsState().drives) {
        if (d.deviceId == deviceId) {
            return &d;
        }
    }
    return nullptr;
}

int getControllerGenName(std::uint16_t, char* generation, const char*, const char*)
{
    const int status = run("getControllerGenName");
    if (status == 0) {
        // Writes exactly four bytes: a shorter name is padded with zeros, a longer one is cut.
        std::strncpy(generation, opsState().generation.c_str(), 4);
    }
    return status;
}

// Does not go through run, so this call never appears in the log and throwsPlugin has no effect on
// it; only failures is consulted. The caller's array must have room for all configured
// controllers, since no limit is passed in.
int getControllersList(std::uint16_t* indexes, std::uint8_t* count, const char*, const char*)
{
    const OpsState& s = opsState();
    auto failure = s.failures.find("getControllersList");
    if (failure != s.failures.end()) {
        return failure->second;
    }
    *count = static_cast<std::uint8_t>(s.controllers.size());
    std::copy(s.controllers.begin(), s.controllers.end(), indexes);
    return 0;
}

int getMfcDefaults(std::uint32_t controllerId, void* buffer, const char*, const char*)
{
    const int status = run("getMfcDefaults:" + std::to_string(controllerId));
    // A controller without a configured address still succeeds, but the buffer is left as the
    // caller passed it.
    auto address = opsState().sasAddresses.find(static_cast<std::uint16_t>(controllerId));
    if (status == 0 && address != opsState().sasAddresses.end()) {
        MutableRecord(buffer, mfcdefaults::kSize).setU64(0, address->second);
    }
    return status;
}

int getControllerInfo(std::uint32_t, void* buffer, const char*, const char*)
{
    const int status = run("getControllerInfo");
    if (status == 0) {
        MutableRecord r(buffer, ctrlinfo::kSize);
        r.setText(ctrlinfo::kProductName, opsState().productName.c_str());
        // Applied after the product name, so a test can set any byte by offset, including bytes
        // the name has just filled.
        for (const auto& byte : opsState().ctrlInfoBytes) {
            r.setU8(byte.first, byte.second);
        }
    }
    return status;
}

// Builds a header followed by one entry per drive in a block the caller must give back through
// freeList. On an injected failure it returns before allocating, so the caller's pointer is not
// touched and nothing needs releasing.
int getPhysicalDevicesList(std::uint32_t, void** list, const char*, const char*)
{
    const int status = run("getPhysicalDevicesList");
    if (status != 0) {
        return status;
    }
    const std::vector<Drive>& drives = opsState().drives;
    const std::size_t size = pdlist::kEntries + drives.size() * pdlist::kEntrySize;
    // Zeroed memory, so entry fields not set below read as zero. With no drives the block is just
    // the header with a count of 0.
    void* block = std::calloc(1, size);
    MutableRecord r(block, size);
    r.set(pdlist::kSize, size);
    r.set(pdlist::kCount, drives.size());
    for (std::size_t i = 0; i < drives.size(); ++i) {
        // Field offsets are relative to an entry, so drive 2 has its id at kEntries + 2 *
        // kEntrySize + kDeviceId.offset.
        r.setU16(pdlist::kEntries + i * pdlist::kEntrySize + pdlist::kDeviceId.offset, drives[i].deviceId);
        r.setU8(pdlist::kEntries + i * pdlist::kEntrySize + pdlist::kScsiDevType.offset, drives[i].scsiType);
    }
    *list = block;
    // Counts blocks handed out and not yet returned; freeList takes one off, so a test can compare
    // the counter to find out whether its lists were released.
    ++opsState().listsHeld;
    return 0;
}

// Serves as the release function for physical device lists, SSCD lists and configuration data
// alike. A null pointer yields status 1045 and leaves the counter alone.
int freeList(void* list)
{
    if (list == nullptr) {
        return 1045;
    }
    --opsState().listsHeld;
    std::free(list);
    return 0;
}

int getPhysicalDeviceInfo(std::uint32_t, std::uint16_t deviceId, void* buffer, const char*, const char*)
{
    const int status = run("getPhysicalDeviceInfo:" + std::to_string(deviceId));
    const Drive* d = driveOf(deviceId);
    // An injected status takes precedence; otherwise an id that matches no drive gives 12.
    if (status != 0 || d == nullptr) {
        return status != 0 ? status : 12;
    }
    MutableRecord r(buffer, pdinfo::kSize);
    r.set(pdinfo::kDeviceId, d->deviceId);
    r.set(pdinfo::kFwState, d->fwState);
    r.set(pdinfo::kIsForeign, d->foreign ? 1 : 0);
    r.set(pdinfo::kIsEpd, d->epd ? 1 : 0);
    r.set(pdinfo::kSecurityLocked, d->locked ? 1 : 0);
    r.set(pdinfo::kMediaType, d->ssd ? 1 : 0);
    // Set whenever a patrol is active, paused or not. The progress call is the one that tells the
    // two apart.
    r.set(pdinfo::kProgActive, d->patrolActive ? std::uint32_t{kPdProgPatrol} : 0u);
    r.set(pdinfo::kAllowEnableSecurity, d->secureable ? 1 : 0);
    return 0;
}

int getPhysicalDeviceProgress(std::uint32_t, std::uint16_t deviceId, void* buffer, const char*, const char*)
{
    const int status = run("getPhysicalDeviceProgress:" + std::to_string(deviceId));
    const Drive* d = driveOf(deviceId);
    if (status != 0 || d == nullptr) {
        return status != 0 ? status : 12;
    }
    MutableRecord r(buffer, pdprogress::kSize);
    // A paused patrol moves from the active mask to the pause mask. A drive with patrolActive and
    // patrolPaused both set gives active 0 and pause kPdProgPatrol, while getPhysicalDeviceInfo
    // still reports it as active.
    r.set(pdprogress::kActive, d->patrolActive && !d->patrolPaused ? std::uint32_t{kPdProgPatrol} : 0u);
    r.set(pdprogress::kPause, d->patrolPaused ? std::uint32_t{kPdProgPatrol} : 0u);
    return 0;
}

int getLogicalDriveList(std::uint32_t, void* buffer, const char*, const char*)
{
    const int status = run("getLogicalDriveList");
    if (status == 0) {
        const OpsState& s = opsState();
        MutableRecord r(buffer, ldlist::kSize);
        // 0xFFFFFFFF means "use the number of configured drives". Any other value is reported as
        // it is, which lets a test give a count that disagrees with the entries: with two drives
        // and ldListCount 5, the record says 5 but only two ids are filled in.
        r.set(ldlist::kCount, s.ldListCount != 0xFFFFFFFF ? s.ldListCount : s.logicalDrives.size());
        for (std::size_t i = 0; i < s.logicalDrives.size() && i < ldlist::kMaxEntries; ++i) {
            r.setU8(ldlist::kEntries + i * ldlist::kEntrySize, s.logicalDrives[i].targetId);
        }
    }
    return status;
}

int getLogicalDriveInfo(std::uint32_t, std::uint8_t targetId, void* buffer, const char*, const char*)
{
    const int status = run("getLogicalDriveInfo:" + std::to_string(targetId));
    if (status != 0) {
        return status;
    }
    for (const LogicalDrive& ld : opsState().logicalDrives) {
        if (ld.targetId == targetId) {
            MutableRecord r(buffer, ldinfo::kSize);
            r.set(ldinfo::kTargetId, targetId);
            r.set(ldinfo::kIsEpd, ld.epd ? 1 : 0);
            r.set(ldinfo::kAllowStartCc, ld.ccAllowed ? 1 : 0);
            r.set(ldinfo::kIsSscd, ld.sscd ? 1 : 0);
            r.set(ldinfo::kSscCacheable, ld.cacheable ? 1 : 0);
            return 0;
        }
    }
    // No configured drive has this target id; the buffer has not been written.
    return 12;
}

// Builds a header plus one byte per target id, so three ids take kTargetIds + 3 bytes. The caller
// owns the block and releases it through freeList.
int getSSCDLDs(std::uint32_t, void** list, const char*, const char*)
{
    const int status = run("getSSCDLDs");
    if (status != 0) {
        return status;
    }
    const std::vector<std::uint8_t>& ids = opsState().sscd;
    const std::size_t size = sscdldlist::kTargetIds + ids.size();
    auto* block = static_cast<std::uint8_t*>(std::calloc(1, size));
    MutableRecord r(block, size);
    r.set(sscdldlist::kSize, size);
    r.set(sscdldlist::kCount, ids.size());
    std::copy(ids.begin(), ids.end(), block + sscdldlist::kTargetIds);
    *list = block;
    ++opsState().listsHeld;
    return 0;
}

// Captures the caller's block in sscdWritten for the test to inspect. The configured sscd ids do
// not change, so a later getSSCDLDs still returns the old list, and the block stays with the
// caller.
int setSSCDLDs(std::uint32_t, void** list, const char*, const char*)
{
    const int status = run("setSSCDLDs");
    if (status == 0) {
        const auto* bytes = static_cast<const std::uint8_t*>(*list);
        // The length comes from the block's own size field, since the call passes none. Viewing
        // only the kTargetIds header bytes is enough to read it, and the value must cover the
        // whole list or the copy will be short.
        const std::size_t size = ConstRecord(bytes, sscdldlist::kTargetIds).get(sscdldlist::kSize);
        opsState().sscdWritten.assign(bytes, bytes + size);
    }
    return status;
}

int discardPinnedCache(std::uint32_t, std::uint8_t targetId, const char*, const char*)
{
    const int status = run("discardPinnedCache");
    if (status == 0) {
        // Kept only on success, so after an injected failure discardTarget still has its earlier
        // value.
        opsState().discardTarget = targetId;
    }
    return status;
}

// Common body of the getters that return a stored byte record. It copies the smaller of the two
// sizes, so a 24-byte record read into a 16-byte buffer gives its first 16 bytes, and a record
// shorter than the buffer leaves the rest as the caller had it.
int readRecord(const char* entry, const std::vector<std::uint8_t>& record, void* buffer, std::size_t size)
{
    const int status = run(entry);
    if (status == 0) {
        std::memcpy(buffer, record.data(), std::min(size, record.size()));
    }
    return status;
}

int getKeyIDForDevice(std::uint32_t, std::uint8_t flag, std::uint16_t deviceId, void* buffer, const char*,
                      const char*)
{
    // Both flag and device id are part of the entry, so a test can fail "getKeyIDForDevice:1:8"
    // without affecting the same device under flag 0.
    const int status = run("getKeyIDForDevice:" + std::to_string(flag) + ":" + std::to_string(deviceId));
    if (status == 0) {
        // Copies a fixed 256 bytes, so keyIdRecord must be at least that long.
        std::memcpy(buffer, opsState().keyIdRecord.data(), 256);
    }
    return status;
}

int getControllerSuggestedScurityKey(std::uint32_t, void* buffer, const char*, const char*)
{
    return readRecord("getControllerSuggestedScurityKey", opsState().suggestedKey, buffer, 32);
}

int getControllerBIOSData(std::uint32_t, void* buffer, const char*, const char*)
{
    return readRecord("getControllerBIOSData", opsState().biosData, buffer, 64);
}

// Common body of the setters whose input a test wants to see. Unlike writeRecord, it keeps the
// bytes even when run returns an error; only an injected exception, which leaves before the copy,
// prevents it.
int keepRecord(const char* entry, std::vector<std::uint8_t>& kept, const void* buffer, std::size_t size)
{
    const int status = run(entry);
    const auto* bytes = static_cast<const std::uint8_t*>(buffer);
    kept.assign(bytes, bytes + size);
    return status;
}

int createKeyController(std::uint32_t, void* record, std::uint8_t base, std::uint8_t tpm, std::uint8_t change,
                        std::uint8_t ekm, const char*, const char*)
{
    // Folds the four mode arguments into one number, with ekm first, then tpm, then change, and
    // base as the fallback. With tpm 1 and change 1 the result is 10, not 4. It is stored before
    // run, so it is there even if the call fails or throws.
    opsState().keyMode = ekm == 1 ? 16 : tpm == 1 ? 10 : change == 1 ? 4 : base;
    return keepRecord("createKeyController", opsState().createRecord, record, 364);
}

int changeKeyController(std::uint32_t, void* record, const char*, const char*)
{
    return keepRecord("changeKeyController", opsState().changeRecord, record, 104);
}

int authenticateKeyController(std::uint32_t, void* record, const char*, const char*)
{
    return keepRecord("authenticateKeyController", opsState().authenticateRecord, record, 32);
}

int deleteKeyController(std::uint32_t, const char*, const char*)
{
    return run("deleteKeyController");
}

// Chunk i holds its byte count of the letter 'a' + i % 26.
int readTTYLogInfo(std::uint32_t, std::uint16_t length, std::uint32_t offset, void* buffer, const char*,
                   const char*)
{
    OpsState& s = opsState();
    const std::size_t index = s.ttyOffsets.size();
    // Recorded before the failure check, so the offset of the failing read can be inspected too.
    s.ttyOffsets.push_back(offset);
    if (static_cast<int>(index) == s.ttyFailAt) {
        return 12;
    }
    // Once the configured counts run out, the last one repeats: with {100, 0}, the first read
    // reports 100 bytes and all later ones 0. At least one count must be configured.
    const std::uint32_t count = s.ttyCounts[std::min(index, s.ttyCounts.size() - 1)];
    MutableRecord r(buffer, length);
    r.setU32(0, offset);
    // The header holds the configured count even when the text written below is clipped to fit the
    // buffer, which has 8 bytes less than length available for text.
    r.setU32(4, count);
    auto* text = static_cast<std::uint8_t*>(buffer) + 8;
    std::fill_n(text, std::min<std::size_t>(count, length - 8u), static_cast<std::uint8_t>('a' + index % 26));
    return 0;
}

int clearTTYLogInfo(std::uint32_t, const char*, const char*)
{
    return run("clearTTYLogInfo");
}

int getControllerPersonalityInfo(std::uint32_t, void* buffer, const char*, const char*)
{
    return readRecord("getControllerPersonalityInfo", opsState().personality, buffer, 24);
}

int getControllerAutoConfig(std::uint32_t, void* buffer, const char*, const char*, std::uint32_t flag,
                            std::uint16_t mode)
{
    const std::string entry = "getControllerAutoConfig:" + std::to_string(flag) + ":" + std::to_string(mode);
    // Flag 0 always reads the common behavior record. With another flag the record for that mode
    // is used, falling back to the common one if the mode has none.
    const auto values = opsState().behaviorValues.find(mode);
    const std::vector<std::uint8_t>& record =
        flag == 0 || values == opsState().behaviorValues.end() ? opsState().behavior : values->second;
    return readRecord(entry.c_str(), record, buffer, 16);
}

int getControllerPersonalityModeSupportedParams(std::uint32_t, void* buffer, const char*, const char*,
                                                std::uint16_t mode)
{
    const std::string entry = "getControllerPersonalityModeSupportedParams:" + std::to_string(mode);
    // A mode with no configured record succeeds with 16 zero bytes rather than an error.
    static const std::vector<std::uint8_t> none(16, 0);
    const auto supported = opsState().behaviorSupported.find(mode);
    return readRecord(entry.c_str(),
                      supported == opsState().behaviorSupported.end() ? none : supported->second, buffer, 16);
}

int setControllerPersonalityInfo(std::uint32_t, std::uint16_t personality, const char*, const char*)
{
    // Stored ahead of run, so the value sent can be checked even when the call is made to fail.
    opsState().personalitySent = personality;
    return run("setControllerPersonalityInfo");
}

int setControllerBehaviorMode(std::uint32_t, void* record, const char*, const char*)
{
    return keepRecord("setControllerBehaviorMode", opsState().behaviorWritten, record, 16);
}

// The list is allocated and handed to the caller whatever status comes back, so a returned error
// does not mean the pointer was left unset.
int getControllerProfileInfo(std::uint32_t, void** list, const char*, const char*)
{
    const int status = run("getControllerProfileInfo");
    const std::vector<std::uint8_t>& bytes = opsState().profileList;
    void* block = std::malloc(bytes.size());
    std::memcpy(block, bytes.data(), bytes.size());
    *list = block;
    return status;
}

int setControllerProfileInfo(std::uint32_t, const char*, const char*, std::uint16_t personality,
                             std::uint16_t profile)
{
    opsState().profileSent = {personality, profile};
    return run("setControllerProfileInfo");
}

// Reports the operating system disk behind a logical drive. A target with no entry in osDisks
// still succeeds but writes nothing, so the count seen is whatever the caller's buffer held.
int getLDDistributionForLD(std::uint32_t, std::uint8_t targetId, void* buffer, const char*, const char*)
{
    const int status = run("getLDDistributionForLD:" + std::to_string(targetId));
    if (status != 0) {
        return status;
    }
    auto disk = opsState().osDisks.find(targetId);
    MutableRecord r(buffer, distribution::kSize);
    if (disk != opsState().osDisks.end()) {
        r.set(distribution::kCount, 1);
        r.set(distribution::kEntries + distribution::kDeviceId.offset, distribution::kDeviceId.width,
              targetId);
        r.set(distribution::kEntries + distribution::kDiskNumber.offset, distribution::kDiskNumber.width,
              disk->second.diskNumber);
    }
    return 0;
}

int getPartitionInfo(std::uint32_t, std::uint8_t targetId, std::uint8_t, void* buffer, const char*,
                     const char*)
{
    const int status = run("getPartitionInfo:" + std::to_string(targetId));
    if (status != 0) {
        return status;
    }
    auto disk = opsState().osDisks.find(targetId);
    MutableRecord r(buffer, partitions::kSize);
    r.set(partitions::kCount, 1);
    // There is always exactly one partition, and the first byte of its entry is 1 only if the
    // target's disk holds the operating system. An unknown target gives 0.
    r.setU8(partitions::kEntries, disk != opsState().osDisks.end() && disk->second.holdsOs ? 1 : 0);
    return 0;
}

// Common body of the schedule setters. On success the bytes go both to written, which holds the
// latest such write of any kind, and into the stored record, so the matching getter returns what
// was set. On failure neither changes.
int writeRecord(const char* entry, std::vector<std::uint8_t>& record, const void* buffer, std::size_t size)
{
    const int status = run(entry);
    if (status == 0) {
        const auto* bytes = static_cast<const std::uint8_t*>(buffer);
        opsState().written.assign(bytes, bytes + size);
        // Overwrites in place without growing the vector, so the record must already hold size
        // bytes. A 120-byte write into a 208-byte record leaves the last 88 as they were.
        std::copy(bytes, bytes + size, record.begin());
    }
    return status;
}

// The plain and EXT patrol read calls share patrolRecord and differ only in length, 208 against
// 120 bytes. A write through one is therefore visible through the other.
int getPatrolReadProperties(std::uint32_t, void* b, const char*, const char*)
{
    return readRecord("getPatrolReadProperties", opsState().patrolRecord, b, 208);
}
int getPatrolReadPropertiesEXT(std::uint32_t, void* b, const char*, const char*)
{
    return readRecord("getPatrolReadPropertiesEXT", opsState().patrolRecord, b, 120);
}
int setPatrolReadProperties(std::uint32_t, void* b, const char*, const char*)
{
    return writeRecord("setPatrolReadProperties", opsState().patrolRecord, b, 208);
}
int setPatrolReadPropertiesEXT(std::uint32_t, void* b, const char*, const char*)
{
    return writeRecord("setPatrolReadPropertiesEXT", opsState().patrolRecord, b, 120);
}
// Same arrangement as for patrol read, with checkRecord behind both forms and lengths of 168 and
// 120 bytes.
int getCCScheduleProperties(std::uint32_t, void* b, const char*, const char*)
{
    return readRecord("getCCScheduleProperties", opsState().checkRecord, b, 168);
}
int getCCSchedulePropertiesEXT(std::uint32_t, void* b, const char*, const char*)
{
    return readRecord("getCCSchedulePropertiesEXT", opsState().checkRecord, b, 120);
}
int setCCScheduleProperties(std::uint32_t, void* b, const char*, const char*)
{
    return writeRecord("setCCScheduleProperties", opsState().checkRecord, b, 168);
}
int setCCSchedulePropertiesEXT(std::uint32_t, void* b, const char*, const char*)
{
    return writeRecord("setCCSchedulePropertiesEXT", opsState().checkRecord, b, 120);
}

// Writes the single state byte and leaves the rest of the buffer alone. The patrol read and
// consistency check status calls both use the patrolreadstatus offset.
int statusRecord(const char* entry, std::uint8_t state, void* buffer)
{
    const int status = run(entry);
    if (status == 0) {
        static_cast<std::uint8_t*>(buffer)[patrolreadstatus::kState.offset] = state;
    }
    return status;
}
int getControllerPatrolReadStatusInfo(std::uint32_t, void* b, const char*, const char*)
{
    return statusRecord("getControllerPatrolReadStatusInfo", opsState().patrolState, b);
}
int getCCScheduleStatus(std::uint32_t, void* b, const char*, const char*)
{
    return statusRecord("getCCScheduleStatus", opsState().checkState, b);
}

// Starting, stopping, suspending and resuming are only logged. patrolState does not follow, so a
// status call after a start reports the same state until the test changes it.
int startPatrolReadOperation(std::uint32_t, const char*, const char*)
{
    return run("startPatrolReadOperation");
}
int stopPatrolReadOperation(std::uint32_t, const char*, const char*)
{
    return run("stopPatrolReadOperation");
}
int suspendPatrolReadOperation(std::uint32_t, const char*, const char*)
{
    return run("suspendPatrolReadOperation");
}
int resumePatrolReadOperation(std::uint32_t, const char*, const char*)
{
    return run("resumePatrolReadOperation");
}

int getConfigurationAllowedOptions(std::uint32_t, void* buffer, const char*, const char*)
{
    const int status = run("getConfigurationAllowedOptions");
    if (status == 0) {
        MutableRecord(buffer, configallowed::kSize).setU32(0, opsState().allowedOps);
    }
    return status;
}

// Returns a header-only block whose first word is its own size. The block is allocated and counted
// even when the status is an error, so listsHeld gets back to its earlier value only if the caller
// also frees after a failed call.
int getConfigurationData(std::uint32_t, void** config, const char*, const char*)
{
    const int status = run("getConfigurationData");
    void* block = std::calloc(1, configdata::kHeaderSize);
    MutableRecord(block, configdata::kHeaderSize).setU32(0, configdata::kHeaderSize);
    *config = block;
    ++opsState().listsHeld;
    return status;
}

int clearConfiguration(std::uint32_t, std::uint8_t force, const char*, const char*)
{
    const int status = run("clearConfiguration");
    if (status == 0) {
        // Remembers the force argument of a successful clear only.
        opsState().forced = force;
    }
    return status;
}

// Returns string literals, so the caller must not free them. Statuses 12 and 116 map to
// hexadecimal codes as text; everything else, including 0, gives "Error".
const char* getErrorDesc(std::uint32_t status)
{
    return status == 12 ? "0x11002" : status == 116 ? "0x1100A" : "Error";
}

} // namespace

// The one state object behind all the functions here, created on first use and alive until the
// program ends. None of them resets it, so settings and log entries carry over from one test to
// the next unless the test clears them.
OpsState& opsState()
{
    static OpsState state;
    return state;
}

// Picks the changing calls out of the log in call order, repeats included. Calls that failed or
// threw are in it too, because they are logged before their outcome is decided.
std::vector<std::string> changes()
{
    std::vector<std::string> found;
    for (const std::string& entry : opsState().log) {
        if (std::find(std::begin(CHANGING), std::end(CHANGING), entry) != std::end(CHANGING)) {
            found.push_back(entry);
        }
    }
    return found;
}

const _COMMAND_HELPER_INFO* opsCommandTable()
{
    static _COMMAND_HELPER_INFO table = [] {
        // Value initialization sets every pointer to null first, so a table slot that is not
        // assigned below stays null.
        _COMMAND_HELPER_INFO t{};
        t.getControllersList = &getControllersList;
        t.getMfcDefaults = &getMfcDefaults;
        t.getControllerGenName = &getControllerGenName;
        t.getControllerInfo = &getControllerInfo;
        t.getPhysicalDevicesList = &getPhysicalDevicesList;
        // The same release function fills this slot, freeSSCDLDs and freeConfigurationData, which
        // is why one counter covers all three kinds of block.
        t.freePhysicalDevicesList = &freeList;
        t.getPhysicalDeviceInfo = &getPhysicalDeviceInfo;
        t.getPhysicalDeviceProgress = &getPhysicalDeviceProgress;
        t.getLogicalDriveList = &getLogicalDriveList;
        t.getLogicalDriveInfo = &getLogicalDriveInfo;
        t.getSSCDLDs = &getSSCDLDs;
        t.freeSSCDLDs = &freeList;
        t.setSSCDLDs = &setSSCDLDs;
        t.discardPinnedCache = &discardPinnedCache;
        t.getKeyIDForDevice = &getKeyIDForDevice;
        t.getControllerSuggestedScurityKey = &getControllerSuggestedScurityKey;
        t.getControllerBIOSData = &getControllerBIOSData;
        t.createKeyController = &createKeyController;
        t.changeKeyController = &changeKeyController;
        t.authenticateKeyController = &authenticateKeyController;
        t.deleteKeyController = &deleteKeyController;
        t.readTTYLogInfo = &readTTYLogInfo;
        t.getControllerPersonalityInfo = &getControllerPersonalityInfo;
        t.getControllerAutoConfig = &getControllerAutoConfig;
        t.getControllerPersonalityModeSupportedParams = &getControllerPersonalityModeSupportedParams;
        t.setControllerPersonalityInfo = &setControllerPersonalityInfo;
        t.setControllerBehaviorMode = &setControllerBehaviorMode;
        t.getControllerProfileInfo = &getControllerProfileInfo;
        t.setControllerProfileInfo = &setControllerProfileInfo;
        t.clearTTYLogInfo = &clearTTYLogInfo;
        t.getLDDistributionForLD = &getLDDistributionForLD;
        t.getPartitionInfo = &getPartitionInfo;
        t.getPatrolReadProperties = &getPatrolReadProperties;
        t.getPatrolReadPropertiesEXT = &getPatrolReadPropertiesEXT;
        t.setPatrolReadProperties = &setPatrolReadProperties;
        t.setPatrolReadPropertiesEXT = &setPatrolReadPropertiesEXT;
        t.getControllerPatrolReadStatusInfo = &getControllerPatrolReadStatusInfo;
        t.startPatrolReadOperation = &startPatrolReadOperation;
        t.stopPatrolReadOperation = &stopPatrolReadOperation;
        t.suspendPatrolReadOperation = &suspendPatrolReadOperation;
        t.resumePatrolReadOperation = &resumePatrolReadOperation;
        t.getCCScheduleProperties = &getCCScheduleProperties;
        t.getCCSchedulePropertiesEXT = &getCCSchedulePropertiesEXT;
        t.setCCScheduleProperties = &setCCScheduleProperties;
        t.setCCSchedulePropertiesEXT = &setCCSchedulePropertiesEXT;
        t.getCCScheduleStatus = &getCCScheduleStatus;
        t.getConfigurationAllowedOptions = &getConfigurationAllowedOptions;
        t.getConfigurationData = &getConfigurationData;
        t.freeConfigurationData = &freeList;
        t.clearConfiguration = &clearConfiguration;
        t.getErrorDesc = &getErrorDesc;
        return t;
    }();
    return &table;
}

} // namespace opstest
