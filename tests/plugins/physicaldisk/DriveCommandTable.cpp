#include "DriveCommandTable.h"

#include "controllerlib/RecordAccess.h"
#include "controllerlib/records/ControllerSettings.h"
#include "controllerlib/records/CtrlInfo.h"
#include "controllerlib/records/Enclosure.h"
#include "controllerlib/records/PhysicalDrive.h"
#include "controllerlib/records/SasTopology.h"
#include "controllerlib/records/WholeRecords.h"

#include <cstdlib>
#include <cstring>

namespace drivetest {

using namespace drovex;

DriveCommandState::DriveCommandState()
    : ctrlInfo(ctrlinfo::kSize, 0), connectors(sasconnectors::kSize, 0), phys(phyconnections::kSize, 0),
      lanes(laneconnections::kSize, 0), enclosureList(encllist::kSize, 0), autoConfig(autoconfig::kSize, 0),
      smart(pdsmart::kSize, 0), serialPage(scsipage::kSize, 0), temperaturePage(scsipage::kSize, 0)
{
}

DriveCommandState& state()
{
    static DriveCommandState s;
    return s;
}

Bytes& addDrive(std::uint16_t deviceId)
{
    Bytes& drive = state().drives[deviceId];
    drive.assign(pdinfo::kSize, 0);
    MutableRecord r(drive.data(), drive.size());
    r.set(pdinfo::kDeviceId, deviceId);
    r.set(pdinfo::kEnclDeviceId, pdlist::kNoEnclosure);
    r.set(pdinfo::kEnclPartnerDeviceId, pdlist::kNoEnclosure);
    r.set(pdinfo::kConnectorIndex0, 0xFF);
    r.set(pdinfo::kConnectorIndex1, 0xFF);
    return drive;
}

namespace {

int command(const char* entry, const char* serverId)
{
    ++state().commands;
    state().serverIds.push_back(serverId == nullptr ? "" : serverId);
    auto failed = state().failures.find(entry);
    return failed == state().failures.end() ? 0 : failed->second;
}

int answer(const char* entry, const Bytes& record, void* out, const char* serverId)
{
    if (const int status = command(entry, serverId)) {
        return status;
    }
    std::memcpy(out, record.data(), record.size());
    return 0;
}

void* handOut(const Bytes& bytes)
{
    void* block = std::malloc(bytes.size());
    std::memcpy(block, bytes.data(), bytes.size());
    ++state().blocksHandedOut;
    return block;
}

int freeBlock(void* block)
{
    if (block == nullptr) {
        return 1045;
    }
    std::free(block);
    ++state().blocksFreed;
    return 0;
}

int getControllerInfo(std::uint32_t, void* out, const char* serverId, const char*)
{
    return answer("getControllerInfo", state().ctrlInfo, out, serverId);
}

int getGeneration(std::uint16_t, char* out, const char* serverId, const char*)
{
    if (const int status = command("getControllerGenName", serverId)) {
        return status;
    }
    std::strncpy(out, state().generation.c_str(), 4);
    return 0;
}

int getDrive(std::uint32_t, std::uint16_t deviceId, void* out, const char* serverId, const char*)
{
    auto drive = state().drives.find(deviceId);
    if (drive == state().drives.end()) {
        command("getPhysicalDeviceInfo", serverId);
        return 12;
    }
    return answer("getPhysicalDeviceInfo", drive->second, out, serverId);
}

int getList(std::uint32_t, void** list, const char* serverId, const char*)
{
    if (const int status = command("getPhysicalDevicesList", serverId)) {
        return status;
    }
    const std::size_t size = pdlist::kEntries + state().drives.size() * pdlist::kEntrySize;
    Bytes bytes(size, 0);
    MutableRecord r(bytes.data(), size);
    r.set(pdlist::kSize, size);
    r.set(pdlist::kCount, state().drives.size());
    std::size_t e = pdlist::kEntries;
    for (const auto& drive : state().drives) {
        const ConstRecord record(drive.second.data(), drive.second.size());
        r.set(e + pdlist::kDeviceId.offset, 2, drive.first);
        r.set(e + pdlist::kEnclDeviceId.offset, 2, record.get(pdinfo::kEnclDeviceId));
        r.set(e + pdlist::kScsiDevType.offset, 1, record.get(pdinfo::kScsiDevType));
        e += pdlist::kEntrySize;
    }
    *list = handOut(bytes);
    return 0;
}

int getSerial(std::uint32_t, std::uint16_t, void* out, const char* serverId, const char*)
{
    return answer("getPhysicalDeviceSerialNumber", state().serialPage, out, serverId);
}

int getTemperature(std::uint32_t, std::uint16_t, void* out, const char* serverId, const char*)
{
    return answer("getPhysicalDeviceTemperature", state().temperaturePage, out, serverId);
}

int getSmart(std::uint32_t, std::uint16_t, void* out, const char* serverId, const char*)
{
    return answer("getPdSMARTInfo", state().smart, out, serverId);
}

int getConnectors(std::uint32_t, void* out, const char* serverId, const char*)
{
    return answer("getSASConnectors", state().connectors, out, serverId);
}

int getPhys(std::uint32_t, void* out, const char* serverId, const char*)
{
    return answer("getControllerPhyConnectionsInfo", state().phys, out, serverId);
}

int getLanes(std::uint32_t, void* out, const char* serverId, const char*)
{
    return answer("getLaneConnections", state().lanes, out, serverId);
}

int getEnclosures(std::uint32_t, void* out, const char* serverId, const char*)
{
    return answer("getEnclosureList", state().enclosureList, out, serverId);
}

int getEnclosuresExt(std::uint32_t, void** out, const char* serverId, const char*)
{
    if (const int status = command("getEnclosureListExt", serverId)) {
        return status;
    }
    if (state().enclosureListExt.empty()) {
        return 3;
    }
    *out = handOut(state().enclosureListExt);
    return 0;
}

int getKeyId(std::uint32_t, std::uint8_t, std::uint16_t, void* out, const char* serverId, const char*)
{
    if (const int status = command("getKeyIDForDevice", serverId)) {
        return status;
    }
    std::strncpy(static_cast<char*>(out), state().keyId.c_str(), 255);
    return 0;
}

int getAutoConfig(std::uint32_t, void* out, const char* serverId, const char*, std::uint32_t, std::uint16_t)
{
    return answer("getControllerAutoConfig", state().autoConfig, out, serverId);
}

int readConfigAfterImport(std::uint32_t, std::uint8_t, void** out, const char* serverId, const char*)
{
    if (const int status = command("readConfigAfterImport", serverId)) {
        return status;
    }
    *out = handOut(Bytes(64, 0));
    return 0;
}

const char* errorDesc(std::uint32_t status)
{
    return status == 12 ? "0x11002" : status == 3 ? "0x11007" : "Error";
}

_COMMAND_HELPER_INFO makeTable()
{
    _COMMAND_HELPER_INFO table{};
    table.getControllerInfo = getControllerInfo;
    table.getControllerGenName = getGeneration;
    table.getPhysicalDeviceInfo = getDrive;
    table.getPhysicalDevicesList = getList;
    table.freePhysicalDevicesList = freeBlock;
    table.getPhysicalDeviceSerialNumber = getSerial;
    table.getPhysicalDeviceTemperature = getTemperature;
    table.getPdSMARTInfo = getSmart;
    table.getSASConnectors = getConnectors;
    table.getControllerPhyConnectionsInfo = getPhys;
    table.getLaneConnections = getLanes;
    table.getEnclosureList = getEnclosures;
    table.getEnclosureListExt = getEnclosuresExt;
    table.freeEnclosureListExt = freeBlock;
    table.getKeyIDForDevice = getKeyId;
    table.getControllerAutoConfig = getAutoConfig;
    table.readConfigAfterImport = readConfigAfterImport;
    table.freeConfigAfterImport = freeBlock;
    table.getErrorDesc = errorDesc;
    return table;
}

} // namespace

const _COMMAND_HELPER_INFO* driveCommandTable()
{
    static const _COMMAND_HELPER_INFO table = makeTable();
    return &table;
}

} // namespace drivetest
