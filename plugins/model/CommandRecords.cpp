/*
 * Binds command-table calls to a target's controller, server and session, and runs them through
 * two keyed stores, one for controller records and one for devices.
 */
#include "plugins/model/CommandRecords.h"

#include "controllerlib/CommandHelperInfo.h"

namespace plugins {

namespace model {

const KeptRecord& CommandRecords::read(const CommandTarget& target, ControllerRecord record, Command command,
                                       std::size_t size)
{
    // The store is given only the key and the size, neither the target nor the command, so one
    // object must serve one controller and each key must stand for one command.
    return m_controller.once(record, size, [&target, command](std::uint8_t* data) {
        return command(target.controllerId.value(), data, target.serverId.c_str(), target.sessionId.c_str());
    });
}

const KeptRecord& CommandRecords::controllerInfo(const CommandTarget& target, std::size_t size)
{
    return read(target, ControllerRecord::Info, target.table.getControllerInfo, size);
}

const KeptRecord& CommandRecords::deviceInfo(const CommandTarget& target, ids::Device deviceId,
                                             std::size_t size)
{
    return m_devices.once(deviceId, size, [&target, deviceId](std::uint8_t* data) {
        return target.table.getPhysicalDeviceInfo(target.controllerId.value(), deviceId.value(), data,
                                                  target.serverId.c_str(), target.sessionId.c_str());
    });
}

} // namespace model
} // namespace plugins
