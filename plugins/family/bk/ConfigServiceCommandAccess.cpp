/*
 * Answers the configuration service's reads for one controller, server and session, all fixed at
 * construction. Reads that the shared CommandTableAccess offers are forwarded to m_reads; the
 * allowed options and the configuration data go straight to the command table, and the
 * physical-devices list is built by physicaldisk::driveListAt. Statuses come back unchanged, so
 * the caller decides which failures are fatal.
 */
#include "plugins/family/bk/ConfigServiceCommandAccess.h"

#include "plugins/physicaldisk/DriveListBuilder.h"
#include "plugins/support/RepositoryBlock.h"

#include "controllerlib/CommandHelperInfo.h"

#include <algorithm>

namespace plugins {
namespace bk {

ConfigServiceCommandAccess::ConfigServiceCommandAccess(const _COMMAND_HELPER_INFO& table,
                                                       const BasePlugin& plugin, std::uint32_t controller,
                                                       const std::string& serverId,
                                                       const std::string& sessionId)
    : m_reads(table, plugin, controller, serverId, sessionId), m_table(table), m_plugin(plugin),
      m_controller(controller), m_serverId(serverId), m_sessionId(sessionId)
{
}

int ConfigServiceCommandAccess::getControllerInfo(Bytes& record)
{
    return m_reads.getControllerInfo(record);
}

int ConfigServiceCommandAccess::getMfcDefaults(Bytes& record)
{
    return m_reads.getMfcDefaults(record);
}

int ConfigServiceCommandAccess::getConfigurationAllowedOptions(Bytes& record)
{
    // The call passes no length, so record must already have the full record size. Clearing it
    // first keeps the bytes of an earlier read out of the answer.
    std::fill(record.begin(), record.end(), 0);
    return m_table.getConfigurationAllowedOptions(m_controller, record.data(), m_serverId.c_str(),
                                                  m_sessionId.c_str());
}

int ConfigServiceCommandAccess::getConfigurationData(Bytes& config)
{
    // The block holds what the repository allocates and releases it through freeConfigurationData
    // when the function ends, so the bytes have to be copied into config before the return.
    support::RepositoryBlock block(m_table.freeConfigurationData);
    const int status =
        m_table.getConfigurationData(m_controller, block.out(), m_serverId.c_str(), m_sessionId.c_str());
    // Emptied before the status is looked at: a failed read, or status 0 without a block, leaves
    // config empty instead of holding old data.
    config.clear();
    if (status == 0 && block.get() != nullptr) {
        const auto* bytes = static_cast<const std::uint8_t*>(block.get());
        config.assign(bytes, bytes + block.size());
    }
    return status;
}

int ConfigServiceCommandAccess::getControllerAutoConfig(Bytes& record)
{
    return m_reads.getControllerAutoConfig(record);
}

int ConfigServiceCommandAccess::getLogicalDriveList(Bytes& record)
{
    return m_reads.getLogicalDriveList(record);
}

int ConfigServiceCommandAccess::getLogicalDriveInfo(std::uint8_t targetId, Bytes& record)
{
    return m_reads.getLogicalDriveInfo(targetId, record);
}

std::string ConfigServiceCommandAccess::errorText(int status)
{
    return m_reads.errorText(status);
}

http::HTTPCommand::HTTPStatus_
ConfigServiceCommandAccess::getPhysicalDevices(const std::string& serverId, const std::string& controllerText,
                                               json::Object& answer)
{
    return physicaldisk::driveListAt(m_plugin, serverId, controllerText, m_sessionId, answer);
}

} // namespace bk
} // namespace plugins
