#include "DriveCommandTable.h"

#include "controllerlib/RecordAccess.h"
#include "controllerlib/records/CtrlInfo.h"
#include "controllerlib/records/PhysicalDrive.h"

#include <cstring>

namespace drivetest {

DriveCommandState::DriveCommandState()
    : ctrlInfo(drovex::ctrlinfo::kSize, 0), serialPage(drovex::scsipage::kSize, 0),
      temperaturePage(drovex::scsipage::kSize, 0)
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
    drive.assign(drovex::pdinfo::kSize, 0);
    drovex::MutableRecord(drive.data(), drive.size()).set(drovex::pdinfo::kDeviceId, deviceId);
    return drive;
}

namespace {

int answer(const char* entry, const Bytes& record, void* out, const char* serverId)
{
    ++state().commands;
    state().serverIds.push_back(serverId);
    auto failed = state().failures.find(entry);
    if (failed != state().failures.end()) {
        return failed->second;
    }
    std::memcpy(out, record.data(), record.size());
    return 0;
}

int getControllerInfo(std::uint32_t, void* out, const char* serverId, const char*)
{
    return answer("getControllerInfo", state().ctrlInfo, out, serverId);
}

int getDrive(std::uint32_t, std::uint16_t deviceId, void* out, const char* serverId, const char*)
{
    auto drive = state().drives.find(deviceId);
    if (drive == state().drives.end()) {
        ++state().commands;
        return 12;
    }
    return answer("getPhysicalDeviceInfo", drive->second, out, serverId);
}

int getSerial(std::uint32_t, std::uint16_t, void* out, const char* serverId, const char*)
{
    return answer("getPhysicalDeviceSerialNumber", state().serialPage, out, serverId);
}

int getTemperature(std::uint32_t, std::uint16_t, void* out, const char* serverId, const char*)
{
    return answer("getPhysicalDeviceTemperature", state().temperaturePage, out, serverId);
}

const char* errorDesc(std::uint32_t status)
{
    return status == 12 ? "0x11002" : "Error";
}

_COMMAND_HELPER_INFO makeTable()
{
    _COMMAND_HELPER_INFO table{};
    table.getControllerInfo = getControllerInfo;
    table.getPhysicalDeviceInfo = getDrive;
    table.getPhysicalDeviceSerialNumber = getSerial;
    table.getPhysicalDeviceTemperature = getTemperature;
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
