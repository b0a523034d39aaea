// The controller commands of the virtual-drive document.
#include "plugins/model/VirtualDriveReads.h"

#include "controllerlib/CommandHelperInfo.h"
#include "controllerlib/RecordAccess.h"
#include "controllerlib/records/ConfigData.h"
#include "controllerlib/records/ControllerSettings.h"
#include "controllerlib/records/CtrlInfo.h"
#include "controllerlib/records/FlashCache.h"
#include "controllerlib/records/LogicalDrive.h"
#include "controllerlib/records/PhysicalDrive.h"
#include "plugins/model/ScheduleExclusions.h"
#include "plugins/support/CommandTable.h"
#include "plugins/support/RepositoryBlock.h"
#include "utils/Exceptions.h"
#include "utils/Logger.h"

#include <algorithm>
#include <utility>

namespace plugins {
namespace vdrive {

namespace {

using Bytes = std::vector<std::uint8_t>;

// Write back (bit 0), and write back also without a good energy pack (bit 4).
constexpr std::uint8_t WRITE_BITS = 0x11;
constexpr std::uint8_t WRITE_BACK = 0x01;

} // namespace

VirtualDriveReads::VirtualDriveReads(const _COMMAND_HELPER_INFO& table, std::uint32_t controllerId,
                                     std::string serverId, std::string sessionId)
    : m_table(table), m_controllerId(controllerId), m_serverId(std::move(serverId)),
      m_sessionId(std::move(sessionId))
{
}

std::string VirtualDriveReads::errorText(int status) const
{
    return support::errorText(m_table, status);
}

std::string VirtualDriveReads::generationName() const
{
    return support::generationName(m_table, static_cast<std::uint16_t>(m_controllerId), m_serverId,
                                   m_sessionId);
}

int VirtualDriveReads::controllerInfo(Bytes& record) const
{
    record.assign(drovex::ctrlinfo::kSize, 0);
    return m_table.getControllerInfo(m_controllerId, record.data(), m_serverId.c_str(), m_sessionId.c_str());
}

bool VirtualDriveReads::showRaid1EAsRaid10(std::uint8_t& show) const
{
    Bytes record(drovex::mfcdefaults::kSize, 0);
    if (m_table.getMfcDefaults(m_controllerId, record.data(), m_serverId.c_str(), m_sessionId.c_str()) != 0) {
        return false;
    }
    show = static_cast<std::uint8_t>(
        drovex::ConstRecord(record.data(), record.size()).get(drovex::mfcdefaults::kTreatR1EAsR10));
    return true;
}

void VirtualDriveReads::memberDrive(std::uint16_t deviceId, std::uint32_t& blockSize, bool& foreign) const
{
    Bytes record(drovex::pdinfo::kSize, 0);
    // The status is not looked at: a failed read leaves the record zero.
    m_table.getPhysicalDeviceInfo(m_controllerId, deviceId, record.data(), m_serverId.c_str(),
                                  m_sessionId.c_str());
    const drovex::ConstRecord pd(record.data(), record.size());
    blockSize = static_cast<std::uint32_t>(pd.get(drovex::pdinfo::kUserDataBlockSize));
    foreign = pd.flag(drovex::pdinfo::kIsForeign);
}

int VirtualDriveReads::sscdTargetIds(std::vector<std::uint8_t>& targetIds) const
{
    targetIds.clear();
    support::RepositoryBlock list(m_table.freeSSCDLDs);
    const int status =
        m_table.getSSCDLDs(m_controllerId, list.out(), m_serverId.c_str(), m_sessionId.c_str());
    if (status != 0) {
        return status;
    }
    const drovex::ConstRecord record(list.get(), list.size());
    const std::size_t held =
        record.size() > drovex::sscdldlist::kTargetIds ? record.size() - drovex::sscdldlist::kTargetIds : 0;
    const std::size_t count = std::min<std::size_t>(record.get(drovex::sscdldlist::kCount), held);
    for (std::size_t j = 0; j < count; ++j) {
        targetIds.push_back(record.u8(drovex::sscdldlist::kTargetIds + j));
    }
    return 0;
}

bool VirtualDriveReads::isCacheEnabled(std::uint8_t targetId) const
{
    LOG_FUNCTION_ENTRY();
    std::vector<std::uint8_t> targetIds;
    const int status = sscdTargetIds(targetIds);
    if (status != 0) {
        utils::formatted_log_t(utils::ERROR, "%1%") % errorText(status);
        return false;
    }
    return std::find(targetIds.begin(), targetIds.end(), targetId) != targetIds.end();
}

int VirtualDriveReads::torvaneWritePolicy() const
{
    LOG_FUNCTION_ENTRY();
    Bytes list(drovex::ldlist::kSize, 0);
    const int status =
        m_table.getLogicalDriveList(m_controllerId, list.data(), m_serverId.c_str(), m_sessionId.c_str());
    if (status != 0) {
        throw utils::PluginException(__FILE__, __LINE__, errorText(status), status);
    }
    const drovex::ConstRecord drives(list.data(), list.size());
    const std::size_t count =
        std::min<std::size_t>(drives.get(drovex::ldlist::kCount), drovex::ldlist::kMaxEntries);
    for (std::size_t i = 0; i < count; ++i) {
        const auto targetId = static_cast<std::uint8_t>(
            drives.get(drovex::ldlist::kEntries + i * drovex::ldlist::kEntrySize, 1));
        Bytes info(drovex::ldinfo::kSize, 0);
        // The status is not looked at: a failed read leaves an ordinary drive.
        m_table.getLogicalDriveInfo(m_controllerId, targetId, info.data(), m_serverId.c_str(),
                                    m_sessionId.c_str());
        const drovex::ConstRecord ld(info.data(), info.size());
        const auto write =
            static_cast<std::uint8_t>(ld.get(drovex::configdata::kLdDefaultCachePolicy) & WRITE_BITS);
        if (ld.get(drovex::ldinfo::kIsSscd) != 0 && (write == WRITE_BACK || write == WRITE_BITS)) {
            return 1;
        }
    }
    return 0;
}

bool VirtualDriveReads::patrolReadScheduled(bool extended, std::uint8_t targetId) const
{
    Bytes record(extended ? drovex::patrolreadprops::kExtSize : drovex::patrolreadprops::kSize, 0);
    const auto read = extended ? m_table.getPatrolReadPropertiesEXT : m_table.getPatrolReadProperties;
    read(m_controllerId, record.data(), m_serverId.c_str(), m_sessionId.c_str());
    return !isExcludedFromSchedule(record, extended, drovex::patrolreadprops::kMaxExcludedIds, targetId);
}

bool VirtualDriveReads::consistencyCheckScheduled(bool extended, std::uint8_t targetId) const
{
    Bytes record(extended ? drovex::ccscheduleprops::kExtSize : drovex::ccscheduleprops::kSize, 0);
    const auto read = extended ? m_table.getCCSchedulePropertiesEXT : m_table.getCCScheduleProperties;
    read(m_controllerId, record.data(), m_serverId.c_str(), m_sessionId.c_str());
    return !isExcludedFromSchedule(record, extended, drovex::ccscheduleprops::kMaxExcludedIds, targetId);
}

} // namespace vdrive
} // namespace plugins
