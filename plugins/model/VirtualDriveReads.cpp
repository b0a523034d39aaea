// The controller commands of the virtual-drive document.
#include "plugins/model/VirtualDriveReads.h"

#include "controllerlib/CommandHelperInfo.h"
#include "controllerlib/LibStatus.h"
#include "controllerlib/RecordAccess.h"
#include "controllerlib/records/ConfigData.h"
#include "controllerlib/records/ControllerSettings.h"
#include "controllerlib/records/CtrlInfo.h"
#include "controllerlib/records/FlashCache.h"
#include "controllerlib/records/LogicalDrive.h"
#include "controllerlib/records/PhysicalDrive.h"
#include "plugins/model/LogicalDriveTargets.h"
#include "plugins/model/ScheduleExclusions.h"
#include "plugins/support/CommandTable.h"
#include "plugins/support/RepositoryBlock.h"
#include "utils/Logger.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

namespace plugins {
namespace model {

namespace {

using Bytes = std::vector<std::uint8_t>;

// Write back (bit 0), and write back also without a good energy pack (bit 4).
constexpr std::uint8_t WRITE_BITS = 0x11;
// Compared with a policy already masked by WRITE_BITS: 0x01 is write back that depends on a good
// energy pack, 0x11 is the forced kind. Bit 4 alone, 0x10, equals neither, so it does not count as
// caching writes.
constexpr std::uint8_t WRITE_BACK = 0x01;
// The statuses of the SSD-cache reads on a controller without SSD caching:
// the edition lacks the pass-through its list needs, or the controller
// answers "not supported".
bool ssdCachingNotOffered(int status)
{
    constexpr int NEEDS_PASSTHROUGH = 1046;
    return status == NEEDS_PASSTHROUGH || status == drovex::kStatusNotSupported;
}

} // namespace

VirtualDriveReads::VirtualDriveReads(const _COMMAND_HELPER_INFO& table, ids::Controller controllerId,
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
    return support::generationName(m_table, static_cast<std::uint16_t>(m_controllerId.value()), m_serverId,
                                   m_sessionId);
}

int VirtualDriveReads::controllerInfo(Bytes& record) const
{
    int status = 0;
    record = keptControllerInfo(status);
    return status;
}

const Bytes& VirtualDriveReads::keptControllerInfo(int& status) const
{
    // The reference returned points into m_reads, so it must not be used after this object is
    // gone.
    const KeptRecord& kept = m_reads.controllerInfo(target(), drovex::ctrlinfo::kSize);
    status = kept.status;
    return kept.bytes;
}

bool VirtualDriveReads::showRaid1EAsRaid10(std::uint8_t& show) const
{
    const KeptRecord& kept = m_reads.read(target(), ControllerRecord::MfcDefaults, m_table.getMfcDefaults,
                                          drovex::mfcdefaults::kSize);
    // On failure `show` is left as the caller set it; the return value is what tells a setting of
    // 0 apart from a failed read.
    if (kept.status != 0) {
        return false;
    }
    show = static_cast<std::uint8_t>(
        drovex::ConstRecord(kept.bytes.data(), kept.bytes.size()).get(drovex::mfcdefaults::kTreatR1EAsR10));
    return true;
}

// The block size and foreign flag it writes: one drive's pair.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
void VirtualDriveReads::memberDrive(ids::Device deviceId, std::uint32_t& blockSize, bool& foreign) const
{
    // Unlike the controller's records, this one is not kept in m_reads: each call sends the
    // command again with its own zeroed buffer, so one drive's values cannot show up for another.
    std::array<std::uint8_t, drovex::pdinfo::kSize> record{};
    // The status is not looked at: a failed read leaves the record zero.
    m_table.getPhysicalDeviceInfo(m_controllerId.value(), deviceId.value(), record.data(), m_serverId.c_str(),
                                  m_sessionId.c_str());
    const drovex::ConstRecord pd(record.data(), record.size());
    blockSize = static_cast<std::uint32_t>(pd.get(drovex::pdinfo::kUserDataBlockSize));
    foreign = pd.flag(drovex::pdinfo::kIsForeign);
}

int VirtualDriveReads::sscdTargetIds(std::vector<std::uint8_t>& targetIds) const
{
    const KeptRecord& kept = m_reads.read(ControllerRecord::SsdCacheTargets, [this](Bytes& ids) {
        // The command hands back a list through out() instead of filling a caller's buffer. The
        // holder must live until the ids are copied, since `record` reads from its memory.
        support::RepositoryBlock list(m_table.freeSSCDLDs);
        const int status =
            m_table.getSSCDLDs(m_controllerId.value(), list.out(), m_serverId.c_str(), m_sessionId.c_str());
        if (status != 0) {
            return status;
        }
        const drovex::ConstRecord record(list.get(), list.size());
        // Number of id bytes that follow the list's header. The sizes are unsigned, so for a block
        // shorter than the header the subtraction is skipped: it would wrap to a huge number.
        const std::size_t held = record.size() > drovex::sscdldlist::kTargetIds
                                     ? record.size() - drovex::sscdldlist::kTargetIds
                                     : 0;
        // The count in the record is capped by the bytes really present: a count of 10 with 4 id
        // bytes yields 4 ids.
        const std::size_t count = std::min<std::size_t>(record.get(drovex::sscdldlist::kCount), held);
        for (std::size_t j = 0; j < count; ++j) {
            ids.push_back(record.u8(drovex::sscdldlist::kTargetIds + j));
        }
        return 0;
    });
    targetIds = kept.bytes;
    return kept.status;
}

bool VirtualDriveReads::isCacheEnabled(ids::Target targetId) const
{
    LOG_FUNCTION_ENTRY();
    std::vector<std::uint8_t> targetIds;
    const int status = sscdTargetIds(targetIds);
    if (status != 0) {
        // A controller without SSD caching answers "not allowed or not
        // supported": it caches no drive, which is no failure.
        utils::formatted_log_t(ssdCachingNotOffered(status) ? utils::DEBUG : utils::ERROR, "%1%") %
            errorText(status);
        return false;
    }
    return std::find(targetIds.begin(), targetIds.end(), targetId.value()) != targetIds.end();
}

int VirtualDriveReads::torvaneWritePolicy(int& policy) const
{
    LOG_FUNCTION_ENTRY();
    const KeptRecord& kept = m_reads.read(ControllerRecord::SsdCacheWritePolicy, [this](Bytes& bytes) {
        // The one byte must exist before bytes[0] is passed on by reference; its 0 also stays in
        // place when the drive list cannot be read.
        bytes.assign(1, 0);
        return readTorvaneWritePolicy(bytes[0]);
    });
    if (kept.status == 0) {
        policy = kept.bytes[0];
    }
    return kept.status;
}

int VirtualDriveReads::readTorvaneWritePolicy(std::uint8_t& policy) const
{
    std::vector<std::uint8_t> targets;
    const int status = readLogicalDriveTargets(m_table, m_controllerId, m_serverId, m_sessionId, targets);
    if (status != 0) {
        return status;
    }
    // The first SSD-cache drive that caches writes settles the answer, so the loop stops there and
    // later drives are not asked. An empty list sends no drive command and ends in policy 0.
    for (const std::uint8_t targetId : targets) {
        // A new zeroed record in each pass: with one shared buffer, a failed read would leave the
        // previous drive's flags to be judged again.
        Bytes info(drovex::ldinfo::kSize, 0);
        // The status is not looked at: a failed read leaves an ordinary drive.
        m_table.getLogicalDriveInfo(m_controllerId.value(), targetId, info.data(), m_serverId.c_str(),
                                    m_sessionId.c_str());
        const drovex::ConstRecord ld(info.data(), info.size());
        // The field is defined with the configdata layout but read from the ldinfo record, so the
        // two must agree at that place. The mask drops the other policy bits: 0x13 becomes 0x11
        // and counts, 0x12 becomes 0x10 and does not.
        const auto write =
            static_cast<std::uint8_t>(ld.get(drovex::configdata::kLdDefaultCachePolicy) & WRITE_BITS);
        if (ld.get(drovex::ldinfo::kIsSscd) != 0 && (write == WRITE_BACK || write == WRITE_BITS)) {
            policy = 1;
            return 0;
        }
    }
    policy = 0;
    return 0;
}

const KeptRecord& VirtualDriveReads::scheduleRecord(ControllerRecord record, std::size_t size,
                                                    CommandRecords::Command read) const
{
    // `record` alone is the key: a later call with the same key gets the kept bytes whatever size
    // and command it passes, so each key must go with one size and one command. The 0 returned
    // below hides a failed read from the callers, which look at the bytes and not at the status.
    return m_reads.read(record, [this, size, read](Bytes& bytes) {
        bytes.assign(size, 0);
        // The status is not looked at: a failed read excludes nothing.
        read(m_controllerId.value(), bytes.data(), m_serverId.c_str(), m_sessionId.c_str());
        return 0;
    });
}

bool VirtualDriveReads::patrolReadScheduled(bool extended, ids::Target targetId) const
{
    const KeptRecord& kept =
        extended ? scheduleRecord(ControllerRecord::PatrolReadExtended, drovex::patrolreadprops::kExtSize,
                                  m_table.getPatrolReadPropertiesEXT)
                 : scheduleRecord(ControllerRecord::PatrolRead, drovex::patrolreadprops::kSize,
                                  m_table.getPatrolReadProperties);
    return !isExcludedFromSchedule(kept.bytes, extended, drovex::patrolreadprops::kMaxExcludedIds, targetId);
}

bool VirtualDriveReads::consistencyCheckScheduled(bool extended, ids::Target targetId) const
{
    const KeptRecord& kept =
        extended ? scheduleRecord(ControllerRecord::ConsistencyCheckExtended,
                                  drovex::ccscheduleprops::kExtSize, m_table.getCCSchedulePropertiesEXT)
                 : scheduleRecord(ControllerRecord::ConsistencyCheck, drovex::ccscheduleprops::kSize,
                                  m_table.getCCScheduleProperties);
    // The flag must be the one that chose the record above, since the plain and the extended form
    // are separate records with sizes of their own.
    return !isExcludedFromSchedule(kept.bytes, extended, drovex::ccscheduleprops::kMaxExcludedIds, targetId);
}

} // namespace model
} // namespace plugins
