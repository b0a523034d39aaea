/*
 * Fakes a controller's command table with plain functions that answer from one shared ScanState. A
 * test resets and fills that state, gives the table from scanCommandTable() to the code under
 * test, then reads back the counters, recorded indexes, added configurations and live blocks. Most
 * entries check the controller id first, then the status injected under the entry's name, and only
 * then write their record or hand out a heap block. Blocks come from allocate and go back through
 * release, which together keep liveBlocks up to date.
 */
#include "drivegroup/ScanCommandTable.h"

#include "controllerlib/RecordAccess.h"
#include "controllerlib/records/ControllerSettings.h"
#include "controllerlib/records/CtrlInfo.h"
#include "controllerlib/records/LogicalDrive.h"
#include "controllerlib/records/PhysicalDrive.h"

#include <cstdlib>
#include <cstring>

namespace drivegrouptest {

using namespace drovex;

namespace {

// The status for a controller, drive or logical drive the state does not hold; errorDesc has a
// text of its own for it.
constexpr int NOT_FOUND = 12;

// Looks up the status stored under the table's entry name. A name that is not in the map gives 0,
// so the callers' "if (int status = ...)" falls through to the normal answer. No lock is taken, so
// failures has to be filled before calls can overlap.
int injected(const char* entry)
{
    auto it = scanState().failures.find(entry);
    return it == scanState().failures.end() ? 0 : it->second;
}

bool known(std::uint32_t ctrl)
{
    return ctrl == scanState().controllerId;
}

// Copies the bytes into a malloc block and records its address, so the caller owns it until it
// goes to release. An empty vector still gets one byte, because malloc(0) may return null, and
// release answers null with 1045.
void* allocate(const std::vector<std::uint8_t>& bytes)
{
    void* block = std::malloc(bytes.empty() ? 1 : bytes.size());
    if (!bytes.empty()) {
        std::memcpy(block, bytes.data(), bytes.size());
    }
    std::lock_guard<std::mutex> lock(scanState().mutex);
    scanState().liveBlocks.insert(block);
    return block;
}

// Serves all four free entries of the table. The address leaves liveBlocks before the memory is
// freed, so a later block that malloc places at the same address counts as a new one.
int release(void* block)
{
    if (block == nullptr) {
        return 1045;
    }
    std::lock_guard<std::mutex> lock(scanState().mutex);
    scanState().liveBlocks.erase(block);
    std::free(block);
    return 0;
}

// Writes each run of bytes from its offset on: {4, {1, 2}} sets byte 4 to 1 and byte 5 to 2. The
// map is sorted, so where runs overlap the one with the higher offset wins.
void writeBytes(const MutableRecord& r, const std::map<std::size_t, std::vector<std::uint8_t>>& bytes)
{
    for (const auto& field : bytes) {
        for (std::size_t i = 0; i < field.second.size(); ++i) {
            r.setU8(field.first + i, field.second[i]);
        }
    }
}

int genName(std::uint16_t ctrl, char* generation, const char*, const char*)
{
    if (!known(ctrl)) {
        return NOT_FOUND;
    }
    if (int status = injected("getControllerGenName")) {
        return status;
    }
    // Copies at most four bytes and pads a shorter name with zeros, so "BK" arrives as B, K, 0, 0.
    // The caller's buffer must hold four bytes, and only names of up to three characters end in a
    // terminator.
    std::strncpy(generation, scanState().generation.c_str(), 4);
    return 0;
}

// The counter is both stored through the pointer and returned, so a nonzero result is not a
// failure here: after reset() both are 1. Opcode 0x04010000 selects the configuration counter, any
// other opcode the foreign one.
int counter(std::uint16_t ctrl, std::uint32_t opcode, std::uint16_t, std::uint32_t* value, const char*,
            const char*)
{
    if (!known(ctrl)) {
        *value = 0;
        return NOT_FOUND;
    }
    *value = opcode == 0x04010000 ? scanState().configCounter : scanState().foreignCounter;
    return static_cast<int>(*value);
}

int pdList(std::uint32_t ctrl, void** list, const char*, const char*)
{
    if (!known(ctrl)) {
        return NOT_FOUND;
    }
    // A header of kEntries bytes, then one entry of kEntrySize per drive. Only the device id of an
    // entry is filled in, in ascending order as the map yields them; the rest stays zero.
    std::vector<std::uint8_t> bytes(pdlist::kEntries + scanState().drives.size() * pdlist::kEntrySize, 0);
    const MutableRecord r(bytes.data(), bytes.size());
    r.set(pdlist::kSize, bytes.size());
    r.set(pdlist::kCount, scanState().drives.size());
    std::size_t at = pdlist::kEntries;
    for (const auto& drive : scanState().drives) {
        r.setU16(at, drive.first);
        at += pdlist::kEntrySize;
    }
    *list = allocate(bytes);
    // The list is already handed out when an injected status is returned, so a failed call also
    // leaves a block for the caller to free.
    return injected("getPhysicalDevicesList");
}

int pdInfo(std::uint32_t ctrl, std::uint16_t deviceId, void* info, const char*, const char*)
{
    // Counted before the checks, so reads that fail are in the total too.
    ++scanState().physicalDriveReads;
    auto drive = scanState().drives.find(deviceId);
    if (!known(ctrl) || drive == scanState().drives.end()) {
        return NOT_FOUND;
    }
    if (int status = injected("getPhysicalDeviceInfo")) {
        return status;
    }
    // Only the fields below are written; the rest of the record keeps what the caller's buffer
    // held.
    const MutableRecord r(info, pdinfo::kSize);
    r.set(pdinfo::kDeviceId, deviceId);
    r.set(pdinfo::kSequence, drive->second.sequence);
    r.set(pdinfo::kIsForeign, drive->second.foreign ? 1 : 0);
    r.set(pdinfo::kSecurityLocked, drive->second.locked ? 1 : 0);
    r.set(pdinfo::kSecurityForeign, drive->second.keyForeign ? 1 : 0);
    r.set(pdinfo::kCoercedSize, drive->second.sizeInBlocks);
    r.set(pdinfo::kUserDataBlockSize, drive->second.blockSize);
    return 0;
}

int ctrlInfo(std::uint32_t ctrl, void* info, const char*, const char*)
{
    if (!known(ctrl)) {
        return NOT_FOUND;
    }
    if (int status = injected("getControllerInfo")) {
        return status;
    }
    const MutableRecord r(info, ctrlinfo::kSize);
    r.set(ctrlinfo::kMaxLDs, scanState().maxLds);
    r.set(ctrlinfo::kMaxTransportableLds, scanState().transportQuery);
    // Written last, so raw bytes from a test override the two fields set above when they cover the
    // same offsets.
    writeBytes(r, scanState().ctrlInfoBytes);
    return 0;
}

int mfcDefaults(std::uint32_t ctrl, void* defaults, const char*, const char*)
{
    // A negative setting makes the read fail, and it is tested before the injected status, so
    // NOT_FOUND wins when both are set.
    if (!known(ctrl) || scanState().mfcTreatR1EAsR10 < 0) {
        return NOT_FOUND;
    }
    if (int status = injected("getMfcDefaults")) {
        return status;
    }
    const MutableRecord r(defaults, mfcdefaults::kSize);
    r.set(mfcdefaults::kTreatR1EAsR10, scanState().mfcTreatR1EAsR10);
    writeBytes(r, scanState().mfcBytes);
    return 0;
}

int allowedOptions(std::uint32_t ctrl, void* options, const char*, const char*)
{
    if (!known(ctrl)) {
        return NOT_FOUND;
    }
    if (int status = injected("getConfigurationAllowedOptions")) {
        return status;
    }
    MutableRecord(options, 4).setU32(0, scanState().allowedOptions);
    return 0;
}

int ldInfo(std::uint32_t ctrl, std::uint8_t targetId, void* info, const char*, const char*)
{
    // A logical drive exists here once transportWord has an entry for its target id, even an entry
    // of 0.
    auto word = scanState().transportWord.find(targetId);
    if (!known(ctrl) || word == scanState().transportWord.end()) {
        return NOT_FOUND;
    }
    const MutableRecord r(info, ldinfo::kSize);
    r.set(ldinfo::kTargetId, targetId);
    r.set(ldinfo::kTransportReady, word->second);
    return 0;
}

int config(std::uint32_t ctrl, void** block, const char*, const char*)
{
    ++scanState().configurationReads;
    // The hook runs before the configuration is copied and with no lock held, so it can change
    // what this same read returns. It also runs for an unknown controller.
    if (scanState().onConfigurationRead) {
        scanState().onConfigurationRead();
    }
    if (!known(ctrl)) {
        return NOT_FOUND;
    }
    *block = allocate(scanState().configuration);
    return injected("getConfigurationData");
}

int foreignScan(std::uint32_t ctrl, void* scan, const char*, const char*)
{
    if (!known(ctrl)) {
        return NOT_FOUND;
    }
    MutableRecord(scan, 196).setU32(0, scanState().foreignCount);
    return 0;
}

// An index without a stored configuration returns 59 but still hands out a block, of four zero
// bytes. An injected status replaces either result after the allocation, so for the known
// controller there is a block to free in every case.
int afterImport(std::uint32_t ctrl, std::uint8_t index, void** block, const char*, const char*)
{
    ++scanState().afterImportReads;
    {
        // The inner braces release the mutex before allocate locks it again below; std::mutex is
        // not recursive, so holding it until then would deadlock.
        std::lock_guard<std::mutex> lock(scanState().mutex);
        scanState().afterImportIndexes.push_back(index);
    }
    if (!known(ctrl)) {
        return NOT_FOUND;
    }
    auto it = scanState().afterImport.find(index);
    *block = allocate(it == scanState().afterImport.end() ? std::vector<std::uint8_t>(4, 0) : it->second);
    if (int status = injected("readConfigAfterImport")) {
        return status;
    }
    return it == scanState().afterImport.end() ? 59 : 0;
}

// The list of target ids in use: u32 size at 0, u32 count at 4, ids from 11.
int ldQueryList(std::uint32_t ctrl, std::uint8_t, std::uint8_t, void** list, const char*, const char*)
{
    if (!known(ctrl)) {
        return NOT_FOUND;
    }
    // Checked before the allocation, unlike in pdList, so an injected failure leaves no block
    // behind.
    if (int status = injected("getLDQueryList")) {
        return status;
    }
    const std::vector<std::uint8_t>& ids = scanState().usedTargetIds;
    // Three ids make 11 + 3 = 14 bytes: size 14, count 3, and the ids at offsets 11, 12 and 13.
    std::vector<std::uint8_t> bytes(11 + ids.size(), 0);
    const MutableRecord r(bytes.data(), bytes.size());
    r.setU32(0, static_cast<std::uint32_t>(bytes.size()));
    r.setU32(4, static_cast<std::uint32_t>(ids.size()));
    for (std::size_t j = 0; j < ids.size(); ++j) {
        r.setU8(11 + j, ids[j]);
    }
    *list = allocate(bytes);
    return 0;
}

int addConfiguration(std::uint32_t ctrl, const void* data, const char*, const char*)
{
    if (!known(ctrl)) {
        return NOT_FOUND;
    }
    // The configuration carries its total length in its first 32-bit word, and that many bytes are
    // copied, the word itself included. The copy is kept even when a status is injected, so a test
    // can see what was sent.
    const ConstRecord header(data, 4);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    scanState().added.emplace_back(bytes, bytes + header.u32(0));
    return injected("addConfigurationData");
}

const char* errorDesc(std::uint32_t status)
{
    switch (status) {
    case 12:
        return "0x11002";
    case 4:
        return "0x1E";
    case 3:
        return "0x10003";
    default:
        return "Error";
    }
}

} // namespace

// Restores the header's default values, because the one state object outlives each test.
// liveBlocks is not touched: blocks not yet released stay recorded across a reset. No lock is
// taken, so no entry may be running meanwhile.
void ScanState::reset()
{
    controllerId = 0;
    generation = "BK";
    configCounter = 1;
    foreignCounter = 1;
    drives.clear();
    configuration.clear();
    afterImport.clear();
    foreignCount = 0;
    maxLds = 64;
    transportQuery = 0;
    transportWord.clear();
    mfcTreatR1EAsR10 = -1;
    ctrlInfoBytes.clear();
    mfcBytes.clear();
    allowedOptions = 1;
    failures.clear();
    configurationReads = 0;
    afterImportReads = 0;
    physicalDriveReads = 0;
    afterImportIndexes.clear();
    onConfigurationRead = nullptr;
    usedTargetIds.clear();
    added.clear();
}

ScanState& scanState()
{
    static ScanState state;
    return state;
}

const _COMMAND_HELPER_INFO* scanCommandTable()
{
    // Built once, on the first call. Entries not assigned below stay zero from the memset. The
    // functions read scanState() at each call, so the same table serves every test, whatever the
    // state holds by then.
    static const _COMMAND_HELPER_INFO table = []() {
        _COMMAND_HELPER_INFO t;
        std::memset(&t, 0, sizeof(t));
        t.getControllerGenName = genName;
        t.getOpCodeUpdateCounter = counter;
        t.getPhysicalDevicesList = pdList;
        t.freePhysicalDevicesList = release;
        t.getPhysicalDeviceInfo = pdInfo;
        t.getControllerInfo = ctrlInfo;
        t.getMfcDefaults = mfcDefaults;
        t.getLogicalDriveInfo = ldInfo;
        t.getConfigurationData = config;
        t.freeConfigurationData = release;
        t.scanForeignConfig = foreignScan;
        t.readConfigAfterImport = afterImport;
        t.freeConfigAfterImport = release;
        t.getErrorDesc = errorDesc;
        t.getConfigurationAllowedOptions = allowedOptions;
        t.getLDQueryList = ldQueryList;
        t.freeLDQueryList = release;
        t.addConfigurationData = addConfiguration;
        return t;
    }();
    return &table;
}

} // namespace drivegrouptest
