/*
 * Answers controller commands from one process-wide TableState instead of hardware, through a
 * table of function pointers. A test resets the state, sets records and failures, then runs code
 * against the table. A typical read logs its name, looks up an injected status, and on success
 * copies a record into the caller's buffer or hands out a heap block. Such a block goes back
 * through the matching free entry, which keeps outstandingBlocks balanced. The tables are built
 * once and hold only pointers, so a change to the state shows in the next call.
 */
#include "VirtualDriveCommandTable.h"

#include "ArrayScanStandIn.h"

#include "plugins/model/ArrayHelperCache.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace vdtest {

namespace {

using Bytes = TableState::Bytes;

// Built on first use, so it does not depend on the order in which static objects are initialized.
// References to it outlive resetTableState, which assigns a fresh value to the same object.
TableState& state()
{
    static TableState s;
    return s;
}

// Records the call; the injected status, or 0.
int call(const char* name)
{
    state().calls.push_back(name);
    auto failure = state().failures.find(name);
    return failure == state().failures.end() ? 0 : failure->second;
}

// A read these tests hold no record for: the injected status, else 12.
int unreadable(const char* name)
{
    // An injected status wins over the default: with failures["getLaneConnections"] = 77 the read
    // gives 77, otherwise 12.
    const int status = call(name);
    return status != 0 ? status : 12;
}

// The reads of a drive's document other than the controller and drive
// records: none of them reads.
void addUnreadableDriveReads(_COMMAND_HELPER_INFO& t)
{
    using Id = std::uint32_t;
    using Device = std::uint16_t;
    using Text = const char*;
    t.getSASConnectors = [](Id, void*, Text, Text) { return unreadable("getSASConnectors"); };
    t.getControllerPhyConnectionsInfo = [](Id, void*, Text, Text) {
        return unreadable("getControllerPhyConnectionsInfo");
    };
    t.getLaneConnections = [](Id, void*, Text, Text) { return unreadable("getLaneConnections"); };
    t.getControllerAutoConfig = [](Id, void*, Text, Text, std::uint32_t, std::uint16_t) {
        return unreadable("getControllerAutoConfig");
    };
    t.getEnclosureList = [](Id, void*, Text, Text) { return unreadable("getEnclosureList"); };
    t.getEnclosureListExt = [](Id, void**, Text, Text) { return unreadable("getEnclosureListExt"); };
    // The matching read never hands out a block, so there is nothing to free, and neither the call
    // log nor outstandingBlocks changes.
    t.freeEnclosureListExt = [](void*) { return 0; };
    t.getKeyIDForDevice = [](Id, std::uint8_t, Device, void*, Text, Text) {
        return unreadable("getKeyIDForDevice");
    };
    t.getLDQueryList = [](Id, std::uint8_t, std::uint8_t, void**, Text, Text) {
        return unreadable("getLDQueryList");
    };
    t.freeLDQueryList = [](void*) { return 0; };
    t.getPhysicalDeviceProgress = [](Id, Device, void*, Text, Text) {
        return unreadable("getPhysicalDeviceProgress");
    };
    t.getPhysicalDeviceSerialNumber = [](Id, Device, void*, Text, Text) {
        return unreadable("getPhysicalDeviceSerialNumber");
    };
    t.getPhysicalDeviceTemperature = [](Id, Device, void*, Text, Text) {
        return unreadable("getPhysicalDeviceTemperature");
    };
    t.getPdSMARTInfo = [](Id, Device, void*, Text, Text) { return unreadable("getPdSMARTInfo"); };
}

// Copies the smaller of size and the record's length, so a short record set by a test is not read
// past its end; the rest of the buffer keeps the caller's bytes. On a failure nothing is written.
int copyOut(const char* name, void* out, const Bytes& record, std::size_t size)
{
    const int status = call(name);
    if (status == 0) {
        std::memcpy(out, record.data(), std::min(size, record.size()));
    }
    return status;
}

int allocate(const Bytes& record, void** out)
{
    // At least one byte is requested because malloc(0) may return null, which release answers with
    // 1045. An empty configuration therefore still yields a block that has to be freed.
    void* block = std::malloc(std::max<std::size_t>(record.size(), 1));
    std::memcpy(block, record.data(), record.size());
    *out = block;
    // Raised here and lowered in release, so it is back at 0 once every block has been returned.
    ++state().outstandingBlocks;
    return 0;
}

int release(const char* name, void* block)
{
    state().calls.push_back(name);
    // A null block is logged but leaves the count alone. The failures map is not consulted here,
    // so a free cannot be given an injected status.
    if (block == nullptr) {
        return 1045;
    }
    --state().outstandingBlocks;
    std::free(block);
    return 0;
}

int genName(std::uint16_t, char* out, const char*, const char*)
{
    const int status = call("getControllerGenName");
    if (status == 0) {
        // Writes exactly four bytes: "BK" is padded with two zeros, and a name needs at most three
        // characters to end in a zero.
        std::strncpy(out, state().generation.c_str(), 4);
    }
    return status;
}

// Both update counters of the array scan's store stay at 1: a document
// stored under them is current.
int updateCounter(std::uint16_t, std::uint32_t, std::uint16_t, std::uint32_t* counter, const char*,
                  const char*)
{
    *counter = 1;
    return 0;
}

// Controller 0, and controller 7 that the tests also name.
int controllersList(std::uint16_t* indexes, std::uint8_t* count, const char*, const char*)
{
    const int status = call("getControllersList");
    if (status == 0) {
        indexes[0] = 0;
        indexes[1] = 7;
        *count = 2;
    }
    return status;
}

// No configuration option allowed.
int allowedOptions(std::uint32_t, void* out, const char*, const char*)
{
    return copyOut("getConfigurationAllowedOptions", out, Bytes(4, 0), 4);
}

int ctrlInfo(std::uint32_t, void* out, const char*, const char*)
{
    return copyOut("getControllerInfo", out, state().ctrlInfo, 2384);
}

int mfcDefaults(std::uint32_t, void* out, const char*, const char*)
{
    return copyOut("getMfcDefaults", out, state().mfcDefaults, 80);
}

int patrolRead(std::uint32_t, void* out, const char*, const char*)
{
    return copyOut("getPatrolReadProperties", out, state().patrolRead, 208);
}

int patrolReadExt(std::uint32_t, void* out, const char*, const char*)
{
    return copyOut("getPatrolReadPropertiesEXT", out, state().patrolRead, 120);
}

int ccSchedule(std::uint32_t, void* out, const char*, const char*)
{
    return copyOut("getCCScheduleProperties", out, state().consistencyCheck, 168);
}

int ccScheduleExt(std::uint32_t, void* out, const char*, const char*)
{
    return copyOut("getCCSchedulePropertiesEXT", out, state().consistencyCheck, 120);
}

// Builds an 8-byte header and one 24-byte entry per drive. Two drives give 8 + 48 = 56 bytes, with
// 56 in byte 0, the count 2 in byte 4 and the device ids at bytes 8 and 32, in ascending order
// because the map is sorted.
int pdList(std::uint32_t, void** out, const char*, const char*)
{
    const int status = call("getPhysicalDevicesList");
    Bytes list(8 + 24 * state().pdInfo.size(), 0);
    list[0] = static_cast<std::uint8_t>(list.size());
    // The size takes two bytes, low one first: 11 drives make 272 bytes, stored as 16 and 1.
    list[1] = static_cast<std::uint8_t>(list.size() >> 8);
    list[4] = static_cast<std::uint8_t>(state().pdInfo.size());
    std::size_t i = 0;
    for (const auto& pd : state().pdInfo) {
        list[8 + 24 * i] = static_cast<std::uint8_t>(pd.first);
        list[9 + 24 * i] = static_cast<std::uint8_t>(pd.first >> 8);
        ++i;
    }
    // Allocated even under an injected status, so a caller has to free the list after a failure
    // too for outstandingBlocks to return to 0.
    allocate(list, out);
    return status;
}

int freePdList(void* block)
{
    return release("freePhysicalDevicesList", block);
}

int pdInfo(std::uint32_t, std::uint16_t deviceId, void* out, const char*, const char*)
{
    const int status = call("getPhysicalDeviceInfo");
    auto pd = state().pdInfo.find(deviceId);
    // A device id without a record reads as 12, but an injected status takes precedence.
    if (status != 0 || pd == state().pdInfo.end()) {
        return status != 0 ? status : 12;
    }
    std::memcpy(out, pd->second.data(), std::min<std::size_t>(512, pd->second.size()));
    return 0;
}

int ldList(std::uint32_t, void* out, const char*, const char*)
{
    const int status = call("getLogicalDriveList");
    if (status != 0) {
        return status;
    }
    auto* bytes = static_cast<std::uint8_t*>(out);
    // Only the count and one id byte per 16-byte entry are written; the other bytes stay as the
    // caller left them. Targets 1 and 3 give 2 in byte 0, 1 in byte 8 and 3 in byte 24.
    bytes[0] = static_cast<std::uint8_t>(state().ldInfo.size());
    std::size_t i = 0;
    for (const auto& ld : state().ldInfo) {
        bytes[8 + 16 * i++] = ld.first;
    }
    return 0;
}

int ldInfo(std::uint32_t, std::uint8_t targetId, void* out, const char*, const char*)
{
    const int status = call("getLogicalDriveInfo");
    // Recorded before any failure is decided, so failed calls count as well. With infoFailureFrom
    // = 2 the first call is answered normally and later ones give 12, even over an injected
    // status; 0 or less turns this off.
    state().infoTargets.push_back(targetId);
    const int calls = static_cast<int>(state().infoTargets.size());
    if (state().infoFailureFrom > 0 && calls >= state().infoFailureFrom) {
        return 12;
    }
    auto ld = state().ldInfo.find(targetId);
    if (status != 0 || ld == state().ldInfo.end()) {
        return status != 0 ? status : 12;
    }
    std::memcpy(out, ld->second.data(), std::min<std::size_t>(384, ld->second.size()));
    return 0;
}

int sscdList(std::uint32_t, void** out, const char*, const char*)
{
    const int status = call("getSSCDLDs");
    if (status != 0) {
        return status;
    }
    const std::vector<std::uint8_t>& ids = state().cachedDrives;
    // The ids follow an 11-byte header, one byte each. For {5, 1} the block has 13 bytes: 13 in
    // byte 0, 2 in byte 4, then 5 and 1 in bytes 11 and 12.
    Bytes list(11 + ids.size(), 0);
    list[0] = static_cast<std::uint8_t>(list.size());
    list[4] = static_cast<std::uint8_t>(ids.size());
    std::copy(ids.begin(), ids.end(), list.begin() + 11);
    return allocate(list, out);
}

int freeSscdList(void* block)
{
    return release("freeSSCDLDs", block);
}

int configData(std::uint32_t, void** out, const char*, const char*)
{
    const int status = call("getConfigurationData");
    // On an injected failure nothing is allocated and out is not set, so there is no block to
    // free.
    return status != 0 ? status : allocate(state().config, out);
}

int freeConfig(void* block)
{
    return release("freeConfigurationData", block);
}

int scanForeign(std::uint32_t, void* out, const char*, const char*)
{
    const int status = call("scanForeignConfig");
    const std::uint32_t count = state().foreignCount;
    // The count is written whatever the status, so a test can pair a failure with a nonzero count.
    std::memcpy(out, &count, sizeof count);
    return status;
}

int afterImport(std::uint32_t, std::uint8_t index, void** out, const char*, const char*)
{
    const int status = call("readConfigAfterImport");
    state().importIndexes.push_back(index);
    const std::vector<Bytes>& configs = state().foreignConfigs;
    // Without any foreign configuration the answer is 59; past this check configs.back() is valid.
    if (status != 0 || configs.empty()) {
        return status != 0 ? status : 59;
    }
    // With two configurations, index 1 gives the second, and so does any higher index.
    return allocate(index < configs.size() ? configs[index] : configs.back(), out);
}

int freeAfterImport(void* block)
{
    return release("freeConfigAfterImport", block);
}

} // namespace

int TableState::calledTimes(const std::string& name) const
{
    return static_cast<int>(std::count(calls.begin(), calls.end(), name));
}

TableState& tableState()
{
    return state();
}

// The scan document and the helper cache are cleared along with the state, since either could
// carry one test's results into the next. Blocks still held are not freed; only their count
// restarts at 0.
void resetTableState()
{
    state() = TableState();
    scanDocument() = json::Object();
    plugins::model::ArrayHelperCache::instance().clear();
}

const char* errorDescription(std::uint32_t status)
{
    switch (status) {
    case 77:
        return "0x11004";
    case 59:
        return "0x11007";
    case 12:
        return "0x11001";
    case 1043:
        return "0x11002";
    default:
        return "Error";
    }
}

const _COMMAND_HELPER_INFO* virtualDriveCommandTable()
{
    static const _COMMAND_HELPER_INFO table = []() {
        _COMMAND_HELPER_INFO t;
        // Has to come before the assignments. Entries not set below stay null, among them
        // getOpCodeUpdateCounter.
        std::memset(&t, 0, sizeof t);
        t.getControllersList = controllersList;
        t.getControllerGenName = genName;
        t.getConfigurationAllowedOptions = allowedOptions;
        t.getControllerInfo = ctrlInfo;
        t.getMfcDefaults = mfcDefaults;
        t.getPatrolReadProperties = patrolRead;
        t.getPatrolReadPropertiesEXT = patrolReadExt;
        t.getCCScheduleProperties = ccSchedule;
        t.getCCSchedulePropertiesEXT = ccScheduleExt;
        t.getPhysicalDevicesList = pdList;
        t.freePhysicalDevicesList = freePdList;
        t.getPhysicalDeviceInfo = pdInfo;
        t.getLogicalDriveList = ldList;
        t.getLogicalDriveInfo = ldInfo;
        t.getSSCDLDs = sscdList;
        t.freeSSCDLDs = freeSscdList;
        t.getConfigurationData = configData;
        t.freeConfigurationData = freeConfig;
        t.scanForeignConfig = scanForeign;
        t.readConfigAfterImport = afterImport;
        t.freeConfigAfterImport = freeAfterImport;
        t.getErrorDesc = errorDescription;
        addChangeCommands(t);
        addUnreadableDriveReads(t);
        return t;
    }();
    return &table;
}

const _COMMAND_HELPER_INFO* virtualDriveCommandTableWithCounters()
{
    static const _COMMAND_HELPER_INFO table = []() {
        // Copies the finished table, so both tables share the same entries and state and differ in
        // one pointer.
        _COMMAND_HELPER_INFO t = *virtualDriveCommandTable();
        t.getOpCodeUpdateCounter = updateCounter;
        return t;
    }();
    return &table;
}

} // namespace vdtest
