/*
 * Answers the controller commands of the health tests from one in-memory state. makeTable fills a
 * command table with plain functions; those that read controller data log their slot number in
 * g_state.calls, then copy a record or a status out of g_state. A test fills that state first,
 * with the record builders at the end or by hand, and may change it between requests, since each
 * call reads it afresh. Lists and configurations go out as heap blocks, counted when handed out
 * and when released, so that the fixture can compare both counts.
 */
#include "HealthCommandTable.h"

#include "support/FakeDriveList.h"

#include "controllerlib/RecordAccess.h"

#include <cstring>

namespace healthtest {

// Global because the table's functions take no context argument through which a test could pass
// its own state.
TableState g_state;

namespace {

void* copyBlock(const Bytes& bytes)
{
    auto* block = new std::uint8_t[bytes.size()];
    std::memcpy(block, bytes.data(), bytes.size());
    ++g_state.blocksAllocated;
    return block;
}

// Serves as the release function of all four block kinds, so one pair of counters covers them. A
// null block succeeds without being counted, which keeps the balance exact.
int freeBlock(void* block)
{
    if (block != nullptr) {
        ++g_state.blocksFreed;
        delete[] static_cast<std::uint8_t*>(block);
    }
    return 0;
}

int controllersList(std::uint16_t* indexes, std::uint8_t* count, const char*, const char*)
{
    g_state.calls.push_back(0);
    *count = static_cast<std::uint8_t>(g_state.controllers.size());
    // The caller's array must have room for all the indexes, and the 8-bit count reports at most
    // 255 of them.
    std::copy(g_state.controllers.begin(), g_state.controllers.end(), indexes);
    return 0;
}

int genName(std::uint16_t, char* generation, const char*, const char*)
{
    g_state.calls.push_back(1);
    // Writes exactly four characters, padding with zeros: "BK" gets two and "GX3" one. Keep names
    // to three characters, so that a terminator remains.
    std::strncpy(generation, g_state.generation.c_str(), 4);
    return 0;
}

int controllerInfo(std::uint32_t ctrl, void* out, const char*, const char*)
{
    g_state.calls.push_back(2);
    // Logged before this test, so failed attempts count as calls too. The set holds 16-bit
    // indexes, hence the cast.
    if (g_state.failingControllers.count(static_cast<std::uint16_t>(ctrl)) != 0) {
        return 3;
    }
    // The vector's own size decides how much is written, so a test that replaces a record must
    // keep the size the caller's buffer expects.
    std::memcpy(out, g_state.ctrlInfo.data(), g_state.ctrlInfo.size());
    return 0;
}

int sasConnectors(std::uint32_t, void* out, const char*, const char*)
{
    g_state.calls.push_back(27);
    std::memcpy(out, g_state.connectors.data(), g_state.connectors.size());
    return 0;
}

int pdList(std::uint32_t, void** list, const char*, const char*)
{
    g_state.calls.push_back(63);
    std::vector<testsupport::DriveListEntry> entries;
    // Lists drives in ascending id order, those in failingDrives included: such a drive is
    // announced here and fails only when pdInfoRead is asked for it.
    for (const auto& drive : g_state.drives) {
        entries.push_back({drive.first, 0, 0});
    }
    *list = copyBlock(testsupport::driveListRecord(entries));
    return 0;
}

int pdInfoRead(std::uint32_t, std::uint16_t device, void* out, const char*, const char*)
{
    g_state.calls.push_back(65);
    const auto found = g_state.drives.find(device);
    // An unknown device and one told to fail give the same status 12, and the output stays
    // untouched.
    if (found == g_state.drives.end() || g_state.failingDrives.count(device) != 0) {
        return 12;
    }
    std::memcpy(out, found->second.data(), found->second.size());
    return 0;
}

int ldList(std::uint32_t, void* out, const char*, const char*)
{
    g_state.calls.push_back(100);
    drovex::MutableRecord r(out, 4104);
    r.set(0, 4, g_state.lds.size());
    std::size_t i = 0;
    for (const auto& ld : g_state.lds) {
        // Entries are 16 bytes long and start at byte 8, so the second target id lands at 24. The
        // 4104 bytes hold (4104 - 8) / 16 = 256 entries, as many as an 8-bit target id can name.
        r.set(8 + 16 * i++, 1, ld.first);
    }
    return 0;
}

int ldInfoRead(std::uint32_t, std::uint8_t target, void* out, const char*, const char*)
{
    g_state.calls.push_back(101);
    const auto found = g_state.lds.find(target);
    if (found == g_state.lds.end()) {
        return 12;
    }
    std::memcpy(out, found->second.data(), found->second.size());
    return 0;
}

int bbuStatus(std::uint32_t, void* out, const char*, const char*)
{
    g_state.calls.push_back(140);
    std::memcpy(out, g_state.bbuStatus.data(), g_state.bbuStatus.size());
    return 0;
}

// The energy-pack records beside the status: zero records, each read
// failing on demand.
int packRead(int slot, void* out, std::size_t size)
{
    g_state.calls.push_back(slot);
    // Clears the output even for a failing read. The size comes from the wrapper of each slot and
    // must not exceed the caller's buffer.
    std::memset(out, 0, size);
    return g_state.failingPackReads.count(slot) != 0 ? 3 : 0;
}

int mfcMfg2(std::uint32_t, void* out, const char*, const char*)
{
    return packRead(17, out, 32);
}

int bbuCapacity(std::uint32_t, void* out, const char*, const char*)
{
    return packRead(141, out, 48);
}

int bbuDesign(std::uint32_t, void* out, const char*, const char*)
{
    return packRead(142, out, 64);
}

int bbuProperties(std::uint32_t, void* out, const char*, const char*)
{
    return packRead(144, out, 32);
}

int bbuModes(std::uint32_t, void** list, const char*, const char*)
{
    g_state.calls.push_back(147);
    *list = copyBlock(Bytes(12, 0));
    // The block is handed out whatever the status, so a failing read must still be followed by a
    // release.
    return g_state.failingPackReads.count(147) != 0 ? 3 : 0;
}

int bbuVpd(std::uint32_t, void* out, std::uint8_t, std::uint8_t, const char*, const char*)
{
    return packRead(149, out, 64);
}

int bbuTty(std::uint32_t, void* out, const char*, const char*)
{
    return packRead(150, out, 1);
}

int configuration(std::uint32_t, void** block, const char*, const char*)
{
    g_state.calls.push_back(151);
    // Fails before anything is allocated, so there is no block to release, unlike in
    // configAfterImport.
    if (g_state.configStatus != 0) {
        return g_state.configStatus;
    }
    *block = copyBlock(g_state.config);
    return 0;
}

int scanForeign(std::uint32_t, void* out, const char*, const char*)
{
    g_state.calls.push_back(156);
    // An empty foreignConfig forces the count to 0, although foreignCount defaults to 1.
    drovex::MutableRecord(out, 196).set(0, 4, g_state.foreignConfig.empty() ? 0 : g_state.foreignCount);
    return 0;
}

int configAfterImport(std::uint32_t, std::uint8_t, void** block, const char*, const char*)
{
    g_state.calls.push_back(158);
    *block = copyBlock(g_state.foreignConfig.empty() ? Bytes(32, 0) : g_state.foreignConfig);
    // Ignores the configuration index, so with foreignCount 300 each read gets the same bytes. The
    // block goes out even with a failing status such as 59.
    return g_state.foreignStatus;
}

// Every read moves the counters, so the array scan never answers from its
// cache a configuration of an earlier test.
int updateCounter(std::uint16_t, std::uint32_t, std::uint16_t, std::uint32_t* counter, const char*,
                  const char*)
{
    // Kept outside g_state, so that resetting the state between tests does not restart the count.
    static std::uint32_t moves = 0;
    *counter = ++moves;
    return 0;
}

int cacheVersion(std::uint64_t* version, const char*)
{
    *version = g_state.cacheVersion;
    return g_state.cacheVersion != 0 ? 0 : 1;
}

const char* errorDesc(std::uint32_t status)
{
    return status == 12 ? "0x11002" : "0x11005";
}

} // namespace

_COMMAND_HELPER_INFO makeTable()
{
    // Value-initialised, so entries not assigned below hold no stray pointers.
    _COMMAND_HELPER_INFO table{};
    table.getControllersList = controllersList;
    table.getControllerGenName = genName;
    table.getControllerInfo = controllerInfo;
    table.getSASConnectors = sasConnectors;
    table.getPhysicalDevicesList = pdList;
    table.freePhysicalDevicesList = freeBlock;
    table.getPhysicalDeviceInfo = pdInfoRead;
    table.getLogicalDriveList = ldList;
    table.getLogicalDriveInfo = ldInfoRead;
    table.getBBUStatus = bbuStatus;
    table.getMfcMfg2 = mfcMfg2;
    table.getBBUCapacity = bbuCapacity;
    table.getBBUDesignInfo = bbuDesign;
    table.getBBUProperties = bbuProperties;
    table.getBBUModes = bbuModes;
    table.freeBBUModes = freeBlock;
    table.getBBUVpdInfo = bbuVpd;
    table.getBBUTtyState = bbuTty;
    table.getConfigurationData = configuration;
    table.freeConfigurationData = freeBlock;
    table.scanForeignConfig = scanForeign;
    table.readConfigAfterImport = configAfterImport;
    table.freeConfigAfterImport = freeBlock;
    table.getErrorDesc = errorDesc;
    table.getOpCodeUpdateCounter = updateCounter;
    table.getCacheVersion = cacheVersion;
    return table;
}

// Writes the fields at fixed byte offsets into a zeroed 512-byte record: pdInfo(9, 17, 1, 4) puts
// 9 at byte 0, 17 at 184, connector 1 at 194 and slot 4 at 259. Byte 195 is 0xFF in every record.
Bytes pdInfo(std::uint16_t deviceId, std::uint16_t fwState, std::uint8_t connector, std::uint8_t slot,
             std::uint16_t partner)
{
    Bytes bytes(512, 0);
    drovex::MutableRecord r(bytes.data(), bytes.size());
    r.set(0, 2, deviceId);
    r.set(184, 2, fwState);
    r.set(194, 1, connector);
    r.set(195, 1, 0xFF);
    r.set(259, 1, slot);
    r.set(366, 2, partner);
    return bytes;
}

Bytes ldInfo(std::uint8_t targetId, std::uint8_t state, bool isEpd)
{
    Bytes bytes(384, 0);
    drovex::MutableRecord r(bytes.data(), bytes.size());
    r.set(0, 1, targetId);
    r.set(38, 1, state);
    // Bit 2 has the value 4, and the other bits of the byte stay 0.
    r.set(52, 1, isEpd ? 4 : 0);
    return bytes;
}

Bytes connectorList(const std::vector<std::string>& names)
{
    Bytes bytes(168, 0);
    drovex::MutableRecord r(bytes.data(), bytes.size());
    r.set(0, 4, names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        // Name i starts at 12 + 20 * i, so the second is at 32. An eighth starts at 152 and its 12
        // bytes still fit in 168; a ninth would start at 172, beyond the record.
        r.setText(12 + 20 * i, 12, names[i]);
    }
    return bytes;
}

} // namespace healthtest
