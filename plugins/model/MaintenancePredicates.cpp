/*
 * Answers counts and yes-or-no questions about one controller by reading its records through the
 * command table. The questions about physical drives go through walkDrives, which reads the listed
 * drives one by one and lets two callbacks decide whether to go on. Those about logical drives
 * take their ids from targetIds, which bounds a raw list buffer, and then read the drives'
 * records. Most failures end as 0, false or the count reached so far, so such an answer does not
 * prove that the controller was read.
 */
#include "plugins/model/MaintenancePredicates.h"

#include "plugins/support/CommandTable.h"
#include "plugins/support/PhysicalDeviceList.h"
#include "plugins/support/RepositoryBlock.h"

#include "common/JsonConstants.h"
#include "controllerlib/CommandHelperInfo.h"
#include "controllerlib/RecordAccess.h"
#include "controllerlib/records/CtrlInfo.h"
#include "controllerlib/records/CtrlInfoProductNames.h"
#include "controllerlib/records/FlashCache.h"
#include "controllerlib/records/LogicalDrive.h"
#include "controllerlib/records/PhysicalDrive.h"
#include "utils/Logger.h"
#include "json/Elements.h"

#include <algorithm>

namespace plugins {
namespace model {

using namespace drovex;
using JC = constants::JsonConstants;

namespace {

const char* const QUALIFIED = "plugins::ControllerOperationsPlugin::";
constexpr std::size_t GENERATION_BUFFER_SIZE = 6;

// The level is asked first, so no text is put together when entry logging is off.
void logEntry(const char* function)
{
    if (utils::formatted_log_t::writes(utils::FUNCTION_ENTRY)) {
        utils::formatted_log_t(utils::FUNCTION_ENTRY, "%1%%2%") % QUALIFIED % function;
    }
}

// `bit` is a mask and not a position: the word 6 has the mask 2 but not the mask 1.
bool hasBit(std::uint64_t word, std::uint32_t bit)
{
    return (word & bit) != 0;
}

std::string virtualDriveUri(const std::string& controllerUri, ids::Target targetId)
{
    return controllerUri + "/" + JC::VIRTUAL_DRIVE_S + "/" + std::to_string(targetId.value());
}

} // namespace

MaintenancePredicates::MaintenancePredicates(const _COMMAND_HELPER_INFO& table, ids::Controller controllerId,
                                             std::string serverId, std::string sessionId)
    : m_table(table), m_controllerId(controllerId), m_serverId(std::move(serverId)),
      m_sessionId(std::move(sessionId))
{
}

// Visits the drives in list order until a callback answers false; `onFailure` is asked in place of
// `perDrive` when a drive's record cannot be read. The result is false only when the list itself
// fails, so an early stop still returns true.
template <class PerDrive, class OnFailure>
bool MaintenancePredicates::walkDrives(PerDrive perDrive, OnFailure onFailure) const
{
    const PhysicalDeviceList list(m_table, m_controllerId.value(), m_serverId, m_sessionId);
    if (list.status() != 0) {
        return false;
    }
    for (const PhysicalDeviceList::Entry& entry : list.entries()) {
        // The callback sees a view of this buffer, which ends with the loop pass, so it must take
        // out the values it needs and not keep the record.
        std::vector<std::uint8_t> info(pdinfo::kSize, 0);
        const int status = m_table.getPhysicalDeviceInfo(m_controllerId.value(), entry.deviceId, info.data(),
                                                         m_serverId.c_str(), m_sessionId.c_str());
        const bool goOn = status != 0 ? onFailure() : perDrive(ConstRecord(info.data(), info.size()));
        if (!goOn) {
            break;
        }
    }
    return true;
}

// A failing drive read stops the walk and keeps the count so far: with five online drives and the
// third unreadable, the answer is 2.
int MaintenancePredicates::onlineDriveCount() const
{
    logEntry("getNoOfOnlinePds");
    int count = 0;
    walkDrives(
        [&](const ConstRecord& info) {
            const std::uint64_t state = info.get(pdinfo::kFwState);
            // Hot spares count as online, while foreign and EPD drives are left out in either
            // state.
            if ((state == kPdOnline || state == kPdHotSpare) && !info.flag(pdinfo::kIsForeign) &&
                !info.flag(pdinfo::kIsEpd)) {
                ++count;
            }
            return true;
        },
        [] { return false; });
    return count;
}

int MaintenancePredicates::lockedDriveCount() const
{
    logEntry("getNoOfLockedDrives");
    int count = 0;
    walkDrives(
        [&](const ConstRecord& info) {
            count += info.flag(pdinfo::kSecurityLocked) ? 1 : 0;
            return true;
        },
        [] { return false; });
    return count;
}

// Unlike the other drive counts, this one passes over an unreadable drive and goes on: with five
// matching drives and the third unreadable, the answer is 4.
int MaintenancePredicates::ssdDriveCount() const
{
    logEntry("getSSDDriveCount");
    int count = 0;
    walkDrives(
        [&](const ConstRecord& info) {
            // Drives of media type 1 count only while they are unconfigured good, so those already
            // in use are not included.
            if (info.get(pdinfo::kFwState) == kPdUnconfiguredGood && info.get(pdinfo::kMediaType) == 1) {
                ++count;
            }
            return true;
        },
        [] { return true; });
    return count;
}

bool MaintenancePredicates::patrolReadRunning() const
{
    logEntry("isPatrolReadAvailable");
    bool running = false;
    walkDrives(
        [&](const ConstRecord& info) {
            // Overwritten for each drive, which is sound only because the walk ends at the first
            // true value; going on would let a later idle drive reset it.
            running = hasBit(info.get(pdinfo::kProgActive), kPdProgPatrol);
            return !running;
        },
        [] { return false; });
    return running;
}

// One walk serves both questions, and the first drive whose progress record shows a patrol read
// decides. A paused one makes resumable true and suspendable false, an active one the reverse.
// Where no drive shows one, both are false.
bool MaintenancePredicates::patrolProgress(bool wantPaused) const
{
    bool answer = false;
    walkDrives(
        [&](const ConstRecord& info) {
            if (!hasBit(info.get(pdinfo::kProgActive), kPdProgPatrol)) {
                return true;
            }
            std::vector<std::uint8_t> progress(pdprogress::kSize, 0);
            // A failing progress read ends the walk with the answer still false.
            if (m_table.getPhysicalDeviceProgress(
                    m_controllerId.value(), static_cast<std::uint16_t>(info.get(pdinfo::kDeviceId)),
                    progress.data(), m_serverId.c_str(), m_sessionId.c_str()) != 0) {
                return false;
            }
            const ConstRecord record(progress.data(), progress.size());
            // Pause is tested before active, so a drive with both bits set counts as paused.
            if (hasBit(record.get(pdprogress::kPause), kPdProgPatrol)) {
                answer = wantPaused;
                return false;
            }
            if (hasBit(record.get(pdprogress::kActive), kPdProgPatrol)) {
                answer = !wantPaused;
                return false;
            }
            // The drive's record showed a patrol read but its progress record shows neither bit,
            // so the next drive is asked.
            return true;
        },
        [] { return false; });
    return answer;
}

bool MaintenancePredicates::patrolReadSuspendable() const
{
    logEntry("isSuspendPRAllowed");
    return patrolProgress(false);
}

bool MaintenancePredicates::patrolReadResumable() const
{
    logEntry("isResumePRAllowed");
    return patrolProgress(true);
}

bool MaintenancePredicates::familyName(std::string& name) const
{
    logEntry("getControllerTypeStr");
    // The repository writes at most 4 characters and the end.
    char text[GENERATION_BUFFER_SIZE] = {};
    // On a failure `name` keeps what the caller had in it, and the error text goes to the log.
    const int status = m_table.getControllerGenName(static_cast<std::uint16_t>(m_controllerId.value()), text,
                                                    m_serverId.c_str(), m_sessionId.c_str());
    if (status != 0) {
        utils::formatted_log_t(utils::ERROR, "%1%") % support::errorText(m_table, status);
        return false;
    }
    name = text;
    utils::formatted_log_t(utils::DEBUG, "controller type = %1%") % name;
    return true;
}

bool MaintenancePredicates::softwareRaid() const
{
    logEntry("isYGVController");
    std::vector<std::uint8_t> info(ctrlinfo::kSize, 0);
    // An unreadable controller record gives the same answer as a controller that is not software
    // RAID.
    if (m_table.getControllerInfo(m_controllerId.value(), info.data(), m_serverId.c_str(),
                                  m_sessionId.c_str()) != 0) {
        return false;
    }
    return ctrlinfo::isSoftwareRaidProductName(
        ConstRecord(info.data(), info.size()).text(ctrlinfo::kProductName));
}

bool MaintenancePredicates::cachedBySsd(ids::Target targetId) const
{
    logEntry("isVdAssociatedToCache");
    support::RepositoryBlock block(m_table.freeSSCDLDs);
    if (m_table.getSSCDLDs(m_controllerId.value(), block.out(), m_serverId.c_str(), m_sessionId.c_str()) !=
            0 ||
        block.get() == nullptr || block.size() < sscdldlist::kTargetIds) {
        return false;
    }
    const ConstRecord list(block.get(), block.size());
    // The size test above keeps this subtraction from wrapping. Ids take one byte each, so the
    // bytes after the header are the ids held; a stated count of 10 with 4 bytes held checks 4.
    const std::size_t held = list.size() - sscdldlist::kTargetIds;
    const std::size_t count = std::min<std::size_t>(list.get(sscdldlist::kCount), held);
    for (std::size_t i = 0; i < count; ++i) {
        if (list.u8(sscdldlist::kTargetIds + i) == targetId.value()) {
            return true;
        }
    }
    return false;
}

OperatingSystemDriveCheck::Result MaintenancePredicates::operatingSystemOn(ids::Target targetId) const
{
    logEntry("isOSVirtualDrive");
    return OperatingSystemDriveCheck(m_table, m_controllerId, m_serverId, m_sessionId).virtualDrive(targetId);
}

// Three limits apply: the stated count, the whole entries the buffer holds and the list's maximum.
// A count of 10 over room for three and a half entries gives 3 ids, and a buffer no longer than
// the header gives none.
std::vector<ids::Target> MaintenancePredicates::targetIds(const std::vector<std::uint8_t>& ldList)
{
    const ConstRecord list(ldList.data(), ldList.size());
    const std::size_t held =
        list.size() > ldlist::kEntries ? (list.size() - ldlist::kEntries) / ldlist::kEntrySize : 0;
    const std::size_t count = std::min<std::size_t>({list.get(ldlist::kCount), held, ldlist::kMaxEntries});
    std::vector<ids::Target> targets;
    for (std::size_t i = 0; i < count; ++i) {
        targets.emplace_back(list.u8(ldlist::kEntries + i * ldlist::kEntrySize + ldlist::kTargetId.offset));
    }
    return targets;
}

int MaintenancePredicates::consistencyCheckDriveCount() const
{
    logEntry("getCCAllowedLogicalDriveCount");
    std::vector<std::uint8_t> list(ldlist::kSize, 0);
    if (m_table.getLogicalDriveList(m_controllerId.value(), list.data(), m_serverId.c_str(),
                                    m_sessionId.c_str()) != 0) {
        return 0;
    }
    int count = 0;
    for (const ids::Target targetId : targetIds(list)) {
        std::vector<std::uint8_t> info(ldinfo::kSize, 0);
        // One unreadable drive makes the whole answer 0, even if earlier drives were counted; the
        // physical-drive counts keep theirs.
        if (m_table.getLogicalDriveInfo(m_controllerId.value(), targetId.value(), info.data(),
                                        m_serverId.c_str(), m_sessionId.c_str()) != 0) {
            return 0;
        }
        count += ConstRecord(info.data(), info.size()).flag(ldinfo::kAllowStartCc) ? 1 : 0;
    }
    return count;
}

int MaintenancePredicates::patrolReadDrives(const std::vector<std::uint8_t>& ldList,
                                            const std::string& controllerUri, json::Array& uris) const
{
    int status = 0;
    for (const ids::Target targetId : targetIds(ldList)) {
        std::vector<std::uint8_t> info(ldinfo::kSize, 0);
        status = m_table.getLogicalDriveInfo(m_controllerId.value(), targetId.value(), info.data(),
                                             m_serverId.c_str(), m_sessionId.c_str());
        // Only a drive whose record was read and carries the EPD flag is left out, so an
        // unreadable drive is still listed.
        if (status != 0 || !ConstRecord(info.data(), info.size()).flag(ldinfo::kIsEpd)) {
            uris.Insert(json::String(virtualDriveUri(controllerUri, targetId)));
        }
    }
    return status;
}

void MaintenancePredicates::consistencyCheckDrives(const std::vector<std::uint8_t>& ldList,
                                                   const std::string& controllerUri, json::Array& uris) const
{
    for (const ids::Target targetId : targetIds(ldList)) {
        std::vector<std::uint8_t> info(ldinfo::kSize, 0);
        // The opposite choice to patrolReadDrives: a drive is listed only when its record was read
        // and allows the check to start.
        if (m_table.getLogicalDriveInfo(m_controllerId.value(), targetId.value(), info.data(),
                                        m_serverId.c_str(), m_sessionId.c_str()) == 0 &&
            ConstRecord(info.data(), info.size()).flag(ldinfo::kAllowStartCc)) {
            uris.Insert(json::String(virtualDriveUri(controllerUri, targetId)));
        }
    }
}

} // namespace model
} // namespace plugins
