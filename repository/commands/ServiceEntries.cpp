// The repository's own services in the command table: controller list and
// generation, status texts, versions, event clients, clean-up, remote
// servers, the refreshes after events and on a timer, update counters and
// the cache mode.
#include "repository/commands/Entries.h"
#include "repository/commands/EntrySupport.h"
#include "repository/commands/StatusCodeTable.h"
#include "repository/commands/Validators.h"

#include "repository/Repository.h"
#include "repository/RepositoryStatus.h"
#include "utils/Logger.h"

#include "controllerlib/DcmdOpcodes.h"
#include "controllerlib/EventRecords.h"
#include "controllerlib/LibCommand.h"
#include "controllerlib/LibStatus.h"
#include "controllerlib/RecordAccess.h"
#include "controllerlib/records/ConfigData.h"
#include "controllerlib/records/CtrlInfo.h"
#include "controllerlib/records/LogicalDrive.h"
#include "controllerlib/records/PhysicalDrive.h"
#include "controllerlib/records/WholeRecords.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace repository::commands {

namespace {

namespace legacy = drovex::legacy;

// Passed to readConfigAfterImport as the number of the configuration wanted, so the refresh does
// not have to know which ones exist.
constexpr uint8_t kAllForeignConfigurations = 0xFF;
// The token the timer refresh passes to the entries it calls, for whichever server key it has
// reached. That refresh has no caller who could supply a session token.
const char* const kLocalToken = "unknown";

// The fields of a 256-byte event detail that the refresh reads.
constexpr std::size_t kEventCode = drovex::eventdetail::kCode;
constexpr std::size_t kEventArgument = drovex::eventdetail::kArgId; // target id (byte) or device id (16 bits)
// The two state words have a meaning here for event 114 alone; the other cases do not read them.
constexpr std::size_t kPreviousState = drovex::eventdetail::kArgFirstWord;
constexpr std::size_t kNewState = drovex::eventdetail::kArgSecondWord;

// Zero lets events refresh the cache, and a non-zero value makes updateFrequentUsedData return
// without reading. The timer's updateVolatileData does not look at it. Atomic, so the mode can be
// set while another thread handles an event.
std::atomic<uint8_t> g_cacheMode{0};

// Both specs are constant and shared by all calls; what differs from call to call (index, buffer,
// server, token) is handed to runEntry beside them.
const EntrySpec kGetQDVersion =
    libraryOnly("getQDVersion", Check::None, legacy::kLibraryVersion, Path::LibraryRead);
const EntrySpec kGetDriverVersion =
    libraryOnly("getDriverVersion", Check::None, legacy::kDriverVersion, Path::LibraryRead);

// Re-reads that keep the cache fresh: their results only matter to the cache.
class Refresh {
public:
    // Server id and token: the entry's pair, kept in the order of every entry.
    // NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
    Refresh(uint32_t index, const char* serverId, const char* token)
        : m_index(index), m_serverId(serverId), m_token(token)
    {
    }

    void controllerInfo() { buffer(drovex::ctrlinfo::kSize, getControllerInfo); }
    void controllerProp()
    {
        std::vector<uint8_t> data(64, 0);
        getControllerProp(m_index, data.data(), m_serverId, m_token);
    }
    void allowedOptions() { buffer(drovex::configallowed::kSize, getConfigurationAllowedOptions); }
    void logicalDriveList() { buffer(drovex::ldlist::kSize, getLogicalDriveList); }
    void foreignScan() { buffer(drovex::foreignscan::kSize, scanForeignConfig); }
    void patrolReadStatus() { buffer(16, getControllerPatrolReadStatusInfo); }
    // The read allocates the list and hands it over, so it has to go back through its own free
    // function. The test is on the pointer and not on the status: a list handed out together with
    // an error is released as well.
    void driveList()
    {
        void* list = nullptr;
        getPhysicalDevicesList(m_index, &list, m_serverId, m_token);
        if (list != nullptr) {
            freePhysicalDevicesList(list);
        }
    }
    // Reads two separate views of the configuration, the current one and the one after an import,
    // each released by its own free function. The two free functions are not interchangeable.
    void configuration()
    {
        void* list = nullptr;
        getConfigurationData(m_index, &list, m_serverId, m_token);
        if (list != nullptr) {
            freeConfigurationData(list);
        }
        // Reset before the pointer is used again: if the second read failed without touching it,
        // the old address would be left and the list already freed would be freed a second time.
        list = nullptr;
        readConfigAfterImport(m_index, kAllForeignConfigurations, &list, m_serverId, m_token);
        if (list != nullptr) {
            freeConfigAfterImport(list);
        }
    }
    void driveInfo(uint16_t deviceId)
    {
        std::vector<uint8_t> data(drovex::pdinfo::kSize, 0);
        getPhysicalDeviceInfo(m_index, deviceId, data.data(), m_serverId, m_token);
    }
    // Both reads write into the same buffer. That is fine because nobody looks at the bytes; the
    // second may overwrite the first.
    void driveScsi(uint16_t deviceId)
    {
        std::vector<uint8_t> data(drovex::kScsiDataSize, 0);
        getPhysicalDeviceSerialNumber(m_index, deviceId, data.data(), m_serverId, m_token);
        getPhysicalDeviceTemperature(m_index, deviceId, data.data(), m_serverId, m_token);
    }
    void ldInfo(uint8_t targetId)
    {
        std::vector<uint8_t> data(drovex::ldinfo::kSize, 0);
        getLogicalDriveInfo(m_index, targetId, data.data(), m_serverId, m_token);
    }
    void ldProgress(uint8_t targetId)
    {
        std::vector<uint8_t> data(drovex::ldprogress::kSize, 0);
        getLogicalDriveProgress(m_index, targetId, data.data(), m_serverId, m_token);
    }

private:
    // Calls a read entry with a zeroed scratch buffer and drops both the data and the status. It
    // takes the entries with this common signature. The entry receives only a pointer and no
    // length, so `size` must cover all that the entry writes, or it would write past the vector.
    void buffer(uint32_t size, int (*read)(uint32_t, void*, const char*, const char*))
    {
        std::vector<uint8_t> data(size, 0);
        read(m_index, data.data(), m_serverId, m_token);
    }

    uint32_t m_index;
    // Borrowed pointers, not copies: the caller's strings must outlive the object.
    // updateFrequentUsedData keeps its Refresh as a local and finishes all reads before it
    // returns.
    const char* m_serverId;
    const char* m_token;
};

// Chooses by event code which cached data the event has made out of date and reads just that
// again. A new event needs a case here, otherwise it refreshes nothing. Failed reads go unnoticed,
// and the reads after them still run.
void refreshForEvent(Refresh& r, uint32_t code, const drovex::ConstRecord& detail)
{
    // Both are taken from the same offset before the code is known, and a case uses only the one
    // that fits its event: 81 takes the target id, 112 the device id. Using the wrong one would
    // refresh another drive or volume.
    const uint8_t targetId = detail.u8(kEventArgument);
    const uint16_t deviceId = detail.u16(kEventArgument);
    switch (code) {
    // With 452 the widest refresh: controller information, both drive lists, allowed options and
    // configuration. Neither needs an id from the event.
    case 0:
        r.controllerInfo();
        r.driveList();
        r.logicalDriveList();
        r.allowedOptions();
        r.configuration();
        break;
    case 74:
    case 75:
    case 76:
        r.allowedOptions();
        r.ldInfo(targetId);
        r.configuration();
        break;
    case 80:
        r.allowedOptions();
        r.configuration();
        break;
    case 81:
        r.ldInfo(targetId);
        r.ldProgress(targetId);
        r.allowedOptions();
        r.configuration();
        r.controllerInfo();
        break;
    case 91:
        r.foreignScan();
        r.driveInfo(deviceId);
        r.driveList();
        r.controllerInfo();
        r.allowedOptions();
        break;
    case 112:
        r.driveInfo(deviceId);
        r.configuration();
        r.driveList();
        r.controllerInfo();
        r.allowedOptions();
        break;
    case 114: {
        const uint32_t previous = detail.u32(kPreviousState);
        const uint32_t next = detail.u32(kNewState);
        // Only a change between states 0 and 1, in either direction, calls for a new foreign scan.
        // So 0 to 1 and 1 to 0 scan, while 0 to 2 or 1 to 1 goes straight on to the drive's own
        // data.
        if ((previous == 1 && next == 0) || (previous == 0 && next == 1)) {
            r.foreignScan();
        }
        r.driveInfo(deviceId);
        r.allowedOptions();
        break;
    }
    case 132:
    case 133:
        r.configuration();
        break;
    case 135:
    case 136:
        r.driveInfo(deviceId);
        r.configuration();
        break;
    case 219:
    case 220:
        r.configuration();
        r.controllerInfo();
        r.allowedOptions();
        break;
    // Only the drive's SCSI data (serial number and temperature) and the controller information
    // are read again; the lists and the configuration stay as they are.
    case 247:
    case 248:
        r.driveScsi(deviceId);
        r.controllerInfo();
        break;
    case 303:
        r.controllerInfo();
        r.controllerProp();
        break;
    case 304:
        r.controllerProp();
        r.patrolReadStatus();
        break;
    case 370:
    case 372:
    case 373:
    case 435:
    case 436:
        r.allowedOptions();
        r.ldInfo(targetId);
        break;
    case 452:
        r.configuration();
        r.controllerInfo();
        r.allowedOptions();
        r.driveList();
        r.logicalDriveList();
        break;
    // Other codes leave the cache as it is; the caller still reports success.
    default:
        break;
    }
}

// Drive ids of a drive list the list read has checked.
std::vector<uint16_t> driveIds(const void* list)
{
    namespace pdlist = drovex::pdlist;
    // Two views of one block: the first covers just the bytes before the first entry, enough to
    // read the size and the count. The second is as long as the size the list itself states and
    // bounds the reads of the entries.
    const drovex::ConstRecord header(list, pdlist::kEntries);
    const drovex::ConstRecord entries(list, header.u32(pdlist::kSize.offset));
    std::vector<uint16_t> ids;
    const uint32_t count = header.u32(pdlist::kCount.offset);
    for (uint32_t i = 0; i < count; ++i) {
        const std::size_t at = pdlist::kEntries + i * pdlist::kEntrySize;
        // The count alone is not relied on. If the header says 5 entries but its size has room for
        // 3, the loop stops at the fourth and three ids are returned.
        if (!entries.contains(at, pdlist::kEntrySize)) {
            break;
        }
        ids.push_back(entries.u16(at + pdlist::kDeviceId.offset));
    }
    return ids;
}

// A text field of a remote-server record, bounded by its field.
std::string recordText(const char* field, std::size_t width)
{
    // A text that fills its field has no terminating zero, so the search must not go past `width`.
    // In a field of 4 bytes, "ab" followed by a zero gives "ab", and "abcd" without a zero gives
    // all four characters.
    const void* end = std::memchr(field, 0, width);
    return std::string(field, end ? static_cast<const char*>(end) - field : width);
}

} // namespace

// An entry of the command table: its parameters are those the library's table fixes.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
int getControllersList(uint16_t* indexes, uint8_t* count, const char* serverId, const char* token)
{
    utils::formatted_log_t(utils::FUNCTION_ENTRY, " %1% \n") % "getControllersList";
    const RepositoryOps* ops = operations();
    if (ops == nullptr) {
        return STATUS_NOT_INITIALISED;
    }
    const int serverKey = serverKeyOf(serverId);
    if (serverKey == STATUS_UNKNOWN_SERVER) {
        return STATUS_UNKNOWN_SERVER;
    }
    if (indexes == nullptr || count == nullptr) {
        return drovex::kStatusInvalidParameter;
    }
    return lowStatus(ops->getControllerIndexList(indexes, count, serverKey, token != nullptr ? token : ""));
}

int getControllerGenName(uint16_t ctrlIndex, char* generation, const char* serverId, const char* token)
{
    utils::formatted_log_t(utils::FUNCTION_ENTRY, " %1% \n") % "getControllerGenName";
    Target target;
    // Fills `target` with the operations, the server key and the token that the call below uses,
    // so nothing in it may be used before the status has been checked.
    const int status = resolve(Check::Controller, ctrlIndex, 0, serverId, token, target);
    if (status != STATUS_SUCCESS) {
        return status;
    }
    if (generation == nullptr) {
        return drovex::kStatusInvalidParameter;
    }
    return lowStatus(target.ops->getControllerType(ctrlIndex, generation, target.serverKey, target.token));
}

void emptyEntry() {}

// Gives back a text this library owns; the caller must not free it.
const char* getErrorDesc(uint32_t status)
{
    return statusCodeText(status);
}

int getRepositoryVersion(char** version)
{
    utils::formatted_log_t(utils::FUNCTION_ENTRY, " %1% \n") % "getRepositoryVersion";
    const RepositoryOps* ops = operations();
    if (ops == nullptr) {
        return STATUS_NOT_INITIALISED;
    }
    if (version == nullptr) {
        return drovex::kStatusInvalidParameter;
    }
    *version = ::strdup(ops->repositoryVer());
    // A failed strdup leaves null in *version and is reported as out of memory.
    return *version != nullptr ? STATUS_SUCCESS : STATUS_OUT_OF_MEMORY;
}

// The library's version, from the edition of the local controller index 0.
int getQDVersion(void* version)
{
    return runEntry(kGetQDVersion, 0, version, drovex::libversion::kSize, Arguments(), "0", "");
}

// The buffer must hold drovex::driverversion::kSize bytes, as only its address is passed in.
int getDriverVersion(uint32_t ctrlIndex, void* driverVersion, const char* serverId, const char* token)
{
    return runEntry(kGetDriverVersion, ctrlIndex, driverVersion, drovex::driverversion::kSize, Arguments(),
                    serverId, token);
}

int registerEvtCallback(CommandHelperEventCallback callback, const char* serverId)
{
    utils::formatted_log_t(utils::FUNCTION_ENTRY, " %1% \n") % "registerEvtCallback";
    const RepositoryOps* ops = operations();
    if (ops == nullptr) {
        return STATUS_NOT_INITIALISED;
    }
    const int serverKey = serverKeyOf(serverId);
    if (serverKey == STATUS_UNKNOWN_SERVER) {
        return STATUS_UNKNOWN_SERVER;
    }
    if (callback == nullptr) {
        return STATUS_NULL_CALLBACK;
    }
    // Returned as the repository gives it, without the lowStatus that unRegisterEventCallBack
    // applies to its own result.
    return ops->registerForEventCallBack(callback, serverKey);
}

int unRegisterEventCallBack(uint16_t registrationId)
{
    utils::formatted_log_t(utils::FUNCTION_ENTRY, " %1% \n") % "unRegisterEventCallBack";
    const RepositoryOps* ops = operations();
    if (ops == nullptr) {
        return STATUS_NOT_INITIALISED;
    }
    return lowStatus(ops->unRegisterForEventCallBack(registrationId));
}

void cleanUp(const char* serverId)
{
    utils::formatted_log_t(utils::FUNCTION_ENTRY, " %1% \n") % "cleanUp";
    // Looked up before anything is released. An id that is not known does not stop the clean-up;
    // it falls back to key 0, the local server.
    const int serverKey = serverKeyOf(serverId);
    // Freed even when the repository has no operations. From here on getErrorDesc answers "Error"
    // for every status until the map is built again.
    freeStatusCodeMap();
    if (const RepositoryOps* ops = operations()) {
        ops->memoryCleanUp(serverKey == STATUS_UNKNOWN_SERVER ? 0 : serverKey);
    }
}

// Makes a remote server known and creates its cache. The id and token are copied out of the record
// as bounded strings first, as the record's fields need not end in a zero.
int loadServer(drovex::RemoteServerRecord* server)
{
    utils::formatted_log_t(utils::FUNCTION_ENTRY, " %1% \n") % "loadServer";
    if (operations() == nullptr) {
        return STATUS_NOT_INITIALISED;
    }
    if (server == nullptr) {
        return drovex::kStatusInvalidParameter;
    }
    const std::string serverId = recordText(server->serverId, sizeof(server->serverId));
    const std::string token = recordText(server->sessionToken, sizeof(server->sessionToken));
    ServerDirectory& servers = Repository::instance().servers();
    int serverKey = servers.getServerKeyFromId(serverId);
    // A server loaded before keeps its key; only a new id takes the next one. The key has to be
    // entered in the directory so that later calls naming this id find the same server.
    if (serverKey == STATUS_UNKNOWN_SERVER) {
        serverKey = servers.getNextServerKey();
        servers.addServerKey(serverKey, serverId);
    }
    return Repository::instance().createRemoteServerCache(*server, serverKey, token.c_str());
}

int unLoadServer(drovex::RemoteServerRecord* server)
{
    utils::formatted_log_t(utils::FUNCTION_ENTRY, " %1% \n") % "unLoadServer";
    if (server == nullptr) {
        return drovex::kStatusInvalidParameter;
    }
    const std::string serverId = recordText(server->serverId, sizeof(server->serverId));
    utils::formatted_log_t(utils::DEBUG, " unLoadServer: server id %1% ") % serverId;
    const int serverKey = Repository::instance().servers().getServerKeyFromId(serverId);
    // A server that was never loaded has nothing to log out from, so this counts as success.
    if (serverKey == STATUS_UNKNOWN_SERVER) {
        return STATUS_SUCCESS;
    }
    const std::string token = recordText(server->sessionToken, sizeof(server->sessionToken));
    return Repository::instance().logoutIndirectServerUser(*server, serverKey, token.c_str());
}

// Handles one event: takes the code out of the detail record and lets refreshForEvent do the
// reads. The answer is success whether or not those reads worked, so a caller cannot tell from it
// that the cache is fresh.
int updateFrequentUsedData(uint32_t ctrlIndex, const void* eventDetail, const char* serverId,
                           const char* token)
{
    utils::formatted_log_t(utils::FUNCTION_ENTRY, " %1% \n") % "updateFrequentUsedData";
    const drovex::ConstRecord detail(eventDetail, drovex::kEventDetailSize);
    const uint32_t code = detail.u32(kEventCode);
    utils::formatted_log_t(utils::INFO, " In updateFrequentUsedData func... Event Id=%d\n") % code;
    if (g_cacheMode.load() != 0 || eventDetail == nullptr) {
        return STATUS_SUCCESS;
    }
    Refresh refresh(ctrlIndex, serverId, token);
    refreshForEvent(refresh, code, detail);
    return STATUS_SUCCESS;
}

// Per server and controller: the volatile reads are marked stale, then the
// drive list, every drive's temperature, the controller information and its
// clock are read again.
int updateVolatileData()
{
    utils::formatted_log_t(utils::FUNCTION_ENTRY, " %1% \n") % "updateVolatileData";
    const RepositoryOps* ops = operations();
    if (ops == nullptr) {
        return STATUS_NOT_INITIALISED;
    }
    Repository& repository = Repository::instance();
    const int servers = repository.servers().getServerCount();
    // Keys are tried from 0 up to the server count, and a key without an id is skipped. A server
    // whose controller list cannot be read is skipped too, so one unreachable server does not keep
    // the others from being refreshed.
    for (int serverKey = 0; serverKey < servers; ++serverKey) {
        std::string serverId;
        if (!repository.servers().getServerIdFromKey(serverKey, serverId)) {
            continue;
        }
        uint16_t indexes[drovex::kMaxControllers] = {};
        uint8_t count = 0;
        if (ops->getControllerIndexList(indexes, &count, serverKey, "") != STATUS_SUCCESS) {
            continue;
        }
        // Bounded by the array as well as by the reported count, so a count above kMaxControllers
        // cannot lead past `indexes`.
        for (uint8_t i = 0; i < count && i < drovex::kMaxControllers; ++i) {
            const uint16_t index = indexes[i];
            // Must come before the reads: marked afterwards, the values just fetched would
            // themselves count as stale.
            repository.markVolatileDataDirty(index, serverKey, "");
            void* list = nullptr;
            if (getPhysicalDevicesList(index, &list, serverId.c_str(), kLocalToken) != STATUS_SUCCESS) {
                if (list != nullptr) {
                    freePhysicalDevicesList(list);
                }
                // Leaves out the remaining controllers of this server; the outer loop carries on
                // with the next server.
                break;
            }
            // The ids are copied out because the list is freed before the temperatures are read.
            const std::vector<uint16_t> ids = driveIds(list);
            freePhysicalDevicesList(list);
            std::vector<uint8_t> data(drovex::kScsiDataSize, 0);
            // One buffer serves all drives, since only the cache needs the values. A drive that
            // fails to answer does not stop the loop.
            for (uint16_t deviceId : ids) {
                getPhysicalDeviceTemperature(index, deviceId, data.data(), serverId.c_str(), kLocalToken);
            }
            std::vector<uint8_t> info(drovex::ctrlinfo::kSize, 0);
            getControllerInfo(index, info.data(), serverId.c_str(), kLocalToken);
            std::vector<uint8_t> time(drovex::ctrltime::kSize, 0);
            getControllerTime(index, time.data(), serverId.c_str(), kLocalToken);
        }
    }
    return STATUS_SUCCESS;
}

// Not cut to 16 bits: the counter query answers the counter itself.
// An entry of the command table: its parameters are those the library's table fixes.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
int getOpCodeUpdateCounter(uint16_t ctrlIndex, uint32_t opcode, uint16_t keyValue, uint32_t* counter,
                           // An entry of the command table: its parameters are those the library's table
                           // fixes.
                           // NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
                           const char* serverId, const char* token)
{
    utils::formatted_log_t(utils::FUNCTION_ENTRY, " %1% \n") % "getOpCodeUpdateCounter";
    // The server is checked before the repository's state here, so an unknown server is reported
    // as such even when the repository is not initialised.
    const int serverKey = serverKeyOf(serverId);
    if (serverKey == STATUS_UNKNOWN_SERVER) {
        return STATUS_UNKNOWN_SERVER;
    }
    const RepositoryOps* ops = operations();
    if (ops == nullptr) {
        return STATUS_NOT_INITIALISED;
    }
    const char* sessionToken = token != nullptr ? token : "";
    // The key value goes into the start of the mailbox, and the repository finds the counter by
    // opcode and mailbox together.
    Arguments key;
    key.mbox16(0, keyValue);
    if (opcode == drovex::dcmd::kCfgForeignPreview &&
        ops->isDcmdPassThruSupported(ctrlIndex, serverKey, sessionToken) == 0) {
        // Without DCMD pass-through, the foreign preview is counted under 0xFF whatever key the
        // caller gave. The 16 bits are cleared first so that no part of the old value stays beside
        // it: a key of 0x0102 becomes 0xFF in the first byte and 0 in the other.
        key.mbox16(0, 0).mbox8(0, 0xFF);
    }
    return ops->getCounterFromRepository(ctrlIndex, opcode, key.mbox, counter, serverKey, sessionToken);
}

// Takes effect with the next event; a refresh already under way has passed its check and runs to
// its end.
void setRepositoryCacheMode(uint8_t flag)
{
    utils::formatted_log_t(utils::FUNCTION_ENTRY, " %1% \n") % "setRepositoryCacheMode";
    g_cacheMode.store(flag);
}

// Only the local server's reads all go through the one versioned cache; a
// test's operations in place of the repository's answer outside it.
int getCacheVersion(uint64_t* version, const char* serverId)
{
    // If any of these conditions fails, *version is left untouched, so the caller must look at the
    // status before using it.
    if (version == nullptr || serverKeyOf(serverId) != 0 || operationsReplaced() ||
        !Repository::instance().isInitialised()) {
        return STATUS_FAILED;
    }
    *version = Repository::instance().cacheVersion();
    return STATUS_SUCCESS;
}

} // namespace repository::commands
