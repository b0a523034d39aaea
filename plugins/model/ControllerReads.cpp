/*
 * Reads fixed-size records through the command table for one controller, server and session, so
 * that callers pass only a device or target id. Each record read sizes and clears the caller's
 * vector, lets the command write into it and hands back the command's status as it came. The ids
 * and texts are held by value but the table only by reference, so the table must outlive this
 * object.
 */
#include "plugins/model/ControllerReads.h"

#include "controllerlib/CommandHelperInfo.h"
#include "controllerlib/RecordAccess.h"
#include "controllerlib/records/ControllerSettings.h"
#include "controllerlib/records/CtrlInfo.h"
#include "controllerlib/records/LogicalDrive.h"
#include "controllerlib/records/PhysicalDrive.h"

namespace plugins {

namespace model {

using namespace drovex;

namespace {

// assign replaces length and contents alike, so a vector reused from an earlier, larger read keeps
// neither old bytes nor the old size. It must run before data() is taken, since the commands are
// given no length.
void zeroed(std::vector<std::uint8_t>& record, std::size_t size)
{
    record.assign(size, 0);
}

} // namespace

ControllerReads::ControllerReads(const _COMMAND_HELPER_INFO& table, ids::Controller controllerId,
                                 std::string serverId, std::string sessionId)
    : m_table(table), m_controllerId(controllerId), m_serverId(std::move(serverId)),
      m_sessionId(std::move(sessionId))
{
}

int ControllerReads::physicalDrive(ids::Device deviceId, std::vector<std::uint8_t>& record) const
{
    zeroed(record, pdinfo::kSize);
    return m_table.getPhysicalDeviceInfo(m_controllerId.value(), deviceId.value(), record.data(),
                                         m_serverId.c_str(), m_sessionId.c_str());
}

int ControllerReads::controllerInfo(std::vector<std::uint8_t>& record) const
{
    zeroed(record, ctrlinfo::kSize);
    return m_table.getControllerInfo(m_controllerId.value(), record.data(), m_serverId.c_str(),
                                     m_sessionId.c_str());
}

int ControllerReads::manufacturingDefaults(std::vector<std::uint8_t>& record) const
{
    zeroed(record, mfcdefaults::kSize);
    return m_table.getMfcDefaults(m_controllerId.value(), record.data(), m_serverId.c_str(),
                                  m_sessionId.c_str());
}

int ControllerReads::logicalDrive(ids::Target targetId, std::vector<std::uint8_t>& record) const
{
    zeroed(record, ldinfo::kSize);
    return m_table.getLogicalDriveInfo(m_controllerId.value(), targetId.value(), record.data(),
                                       m_serverId.c_str(), m_sessionId.c_str());
}

// Sends one command per call through physicalDrive. A record that holds 0 gives the same answer as
// a failed read, so a caller that divides by the result must test for 0 first.
std::uint32_t ControllerReads::blockSize(ids::Device deviceId) const
{
    std::vector<std::uint8_t> record;
    if (physicalDrive(deviceId, record) != 0) {
        return 0;
    }
    return static_cast<std::uint32_t>(
        ConstRecord(record.data(), record.size()).get(pdinfo::kUserDataBlockSize));
}

} // namespace model
} // namespace plugins
