/*
 * Answers controller commands from one process-wide state that a test edits between requests. The
 * read functions copy a record's bytes out unless a failure status is filed for them, and the
 * speed functions log a text line and return a preset status. The table's functions look the state
 * up afresh on each call, so a changed record shows in the next request. The record builders write
 * single entries into the same byte vectors; the entry count has to be set separately.
 */
#include "PhyCommandTable.h"

#include "support/FakeDriveList.h"

#include "controllerlib/RecordAccess.h"
#include "controllerlib/records/ControllerSettings.h"
#include "controllerlib/records/CtrlInfo.h"
#include "controllerlib/records/PhysicalDrive.h"
#include "controllerlib/records/SasTopology.h"

#include <cstdlib>
#include <cstring>

namespace phytest {

using namespace drovex;

PhyCommandState::PhyCommandState()
    : ctrlInfo(ctrlinfo::kSize, 0), phys(phyconnections::kSize, 0), connectors(sasconnectors::kSize, 0),
      muxList(muxlist::kSize, 0), lanes(laneconnections::kSize, 0)
{
}

PhyCommandState& state()
{
    // The table's entries are plain functions with no context argument, so they reach the test's
    // data through this one object, built on first use.
    static PhyCommandState s;
    return s;
}

namespace {

int failure(const char* entry)
{
    auto it = state().failures.find(entry);
    return it == state().failures.end() ? 0 : it->second;
}

int copy(const char* entry, const Bytes& record, void* out)
{
    if (const int status = failure(entry)) {
        return status;
    }
    // The length is the vector's, so out must hold at least record.size() bytes. A failure status
    // has returned earlier and left out untouched.
    std::memcpy(out, record.data(), record.size());
    return 0;
}

int getControllerInfo(std::uint32_t, void* out, const char*, const char*)
{
    return copy("getControllerInfo", state().ctrlInfo, out);
}
int getSASConnectors(std::uint32_t, void* out, const char*, const char*)
{
    return copy("getSASConnectors", state().connectors, out);
}
int getMuxModes(std::uint32_t, void* out, const char*, const char*)
{
    // The failure key is the table's entry name and not this function's; getPhys below differs in
    // the same way.
    return copy("getSasConfigMuxModeList", state().muxList, out);
}
int getPhys(std::uint32_t, void* out, const char*, const char*)
{
    return copy("getControllerPhyConnectionsInfo", state().phys, out);
}
int getLanes(std::uint32_t, void* out, const char*, const char*)
{
    return copy("getLaneConnections", state().lanes, out);
}
int setPhySpeed(std::uint32_t, std::uint8_t phy, std::uint8_t code, const char*, const char*)
{
    // Logged before the status is returned, so a command that answers an error counts as sent too.
    // to_string prints the byte as a number: PHY 2 with code 0 gives "phy 2 0".
    state().sent.push_back("phy " + std::to_string(phy) + " " + std::to_string(code));
    return state().phySpeedStatus;
}
int setLaneSpeed(std::uint32_t, std::uint8_t lane, std::uint8_t code, const char*, const char*)
{
    state().sent.push_back("lane " + std::to_string(lane) + " " + std::to_string(code));
    return state().laneSpeedStatus;
}

int getList(std::uint32_t, void** list, const char* serverId, const char*)
{
    state().listServerIds.push_back(serverId);
    if (const int status = failure("getPhysicalDevicesList")) {
        return status;
    }
    std::vector<testsupport::DriveListEntry> entries;
    for (const auto& device : state().devices) {
        const auto drive = state().drives.find(device.first);
        entries.push_back({device.first,
                           drive == state().drives.end() ? std::uint16_t(0) : drive->second.enclDeviceId,
                           device.second});
    }
    *list = testsupport::driveListBlock(entries);
    // Raised only once a block is handed over, so a test can compare it with listsFreed to find a
    // leak.
    ++state().listsHandedOut;
    return 0;
}

int freeList(void* list)
{
    if (list == nullptr) {
        return 1045;
    }
    std::free(list);
    ++state().listsFreed;
    return 0;
}

int getDrive(std::uint32_t, std::uint16_t deviceId, void* out, const char*, const char*)
{
    state().drivesRead.push_back(deviceId);
    auto failed = state().driveFailures.find(deviceId);
    // A status in driveFailures wins over an existing record, and an id with neither answers 12;
    // both leave out unwritten.
    if (failed != state().driveFailures.end()) {
        return failed->second;
    }
    auto drive = state().drives.find(deviceId);
    if (drive == state().drives.end()) {
        return 12;
    }
    MutableRecord r(out, pdinfo::kSize);
    r.set(pdinfo::kDeviceId, deviceId);
    r.set(pdinfo::kEnclDeviceId, drive->second.enclDeviceId);
    r.set(pdinfo::kEnclPartnerDeviceId, drive->second.partnerDeviceId);
    return 0;
}

const char* errorDesc(std::uint32_t status)
{
    // The tests expect the hex text as the answer's code: status 3 gives 0x11007. The default text
    // has no number in it, and the answer then carries code 1.
    switch (status) {
    case 3:
        return "0x11007";
    case 12:
        return "0x11002";
    case 116:
        return "0x1100A";
    default:
        return "Error";
    }
}

_COMMAND_HELPER_INFO makeTable()
{
    _COMMAND_HELPER_INFO table{};
    table.getControllerInfo = getControllerInfo;
    table.getSASConnectors = getSASConnectors;
    table.getSasConfigMuxModeList = getMuxModes;
    table.getControllerPhyConnectionsInfo = getPhys;
    table.setControllerPhyLinkSpeed = setPhySpeed;
    table.getLaneConnections = getLanes;
    table.setLaneSpeed = setLaneSpeed;
    table.getPhysicalDevicesList = getList;
    table.freePhysicalDevicesList = freeList;
    table.getPhysicalDeviceInfo = getDrive;
    table.getErrorDesc = errorDesc;
    return table;
}

} // namespace

const _COMMAND_HELPER_INFO* phyCommandTable()
{
    static const _COMMAND_HELPER_INFO table = makeTable();
    return &table;
}

void setPhy(Bytes& phys, std::size_t n, bool attached, std::uint8_t connector, bool disabled,
            std::uint8_t port, bool portValid, std::uint8_t speed)
{
    namespace f = phyconnections;
    const std::size_t e = f::kEntries + n * f::kEntrySize;
    MutableRecord r(phys.data(), phys.size());
    auto bits = [&](BitField b, std::uint64_t v) {
        // Field descriptors count from the start of an entry, so the offset is moved by e while
        // width and bit position stay.
        r.set(BitField{e + b.offset, b.width, b.first, b.count}, v);
    };
    // A non-zero address marks the PHY as attached; adding n keeps the addresses distinct, with
    // PHY 2 ending in 102.
    r.set(e + f::kAttachedAddress.offset, 8, attached ? 0x500605B000000100ull + n : 0);
    r.set(e + f::kConnectorIndex.offset, 1, connector);
    bits(f::kDisabled, disabled);
    bits(f::kSasPortNumber, port);
    bits(f::kSasPortNumberValid, portValid);
    bits(f::kMaxLinkSpeed, speed);
}

void setConnector(Bytes& connectors, std::size_t n, std::uint8_t location, std::uint8_t muxIndex,
                  const std::string& name)
{
    namespace f = sasconnectors;
    const std::size_t e = f::kEntries + n * f::kEntrySize;
    MutableRecord r(connectors.data(), connectors.size());
    r.set(e + f::kLocation.offset, 1, location);
    r.set(e + f::kSasMuxIndex.offset, 1, muxIndex);
    // The name field holds 12 bytes; a name of 12 characters has no zero byte.
    std::memset(connectors.data() + e + f::kName.offset, 0, f::kName.width);
    // min cuts a longer name at the field's end; "Port 0 - 3" has 10 characters and leaves two
    // zero bytes from the memset.
    std::memcpy(connectors.data() + e + f::kName.offset, name.data(), std::min(name.size(), f::kName.width));
}

// i is the position in the record and number is the lane's own number; the two are independent, as
// with lane 300 at position 2.
void setLane(Bytes& lanes, std::size_t i, std::uint16_t number, std::uint8_t supported, bool disabled,
             std::uint8_t link, std::uint8_t speed)
{
    namespace f = laneconnections;
    const std::size_t e = f::kEntries + i * f::kEntrySize;
    MutableRecord r(lanes.data(), lanes.size());
    auto bits = [&](BitField b, std::uint64_t v) {
        r.set(BitField{e + b.offset, b.width, b.first, b.count}, v);
    };
    r.set(e + f::kLaneNumber.offset, 2, number);
    bits(f::kSupportedLaneSpeed, supported);
    bits(f::kDisabled, disabled);
    bits(f::kPcieLinkNumber, link);
    bits(f::kLinkNumberValid, 1);
    bits(f::kMaxLaneSpeed, speed);
}

} // namespace phytest
