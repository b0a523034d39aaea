// The reads of the older logical-drive document.
#include "plugins/model/LegacyDriveReads.h"

#include "controllerlib/CommandHelperInfo.h"
#include "controllerlib/records/ConfigData.h"
#include "controllerlib/records/LogicalDrive.h"

#include <vector>

namespace plugins {
namespace model {

// The command table is held by reference and must outlive this object; the server and session
// texts are copied.
LegacyDriveReads::LegacyDriveReads(const _COMMAND_HELPER_INFO& table, ids::Controller controllerId,
                                   const std::string& serverId, const std::string& sessionId)
    : m_table(table), m_controllerId(controllerId), m_serverId(serverId), m_sessionId(sessionId),
      m_controller(table, controllerId, serverId, sessionId), m_config(table.freeConfigurationData)
{
}

const KeptRecord& LegacyDriveReads::driveInfo(ids::Target targetId)
{
    // Kept under the target id whatever the status, so a drive whose read failed is not asked
    // again.
    return m_drives.once(targetId.value(), drovex::ldinfo::kSize, [this, targetId](std::uint8_t* record) {
        return m_table.getLogicalDriveInfo(m_controllerId.value(), targetId.value(), record,
                                           m_serverId.c_str(), m_sessionId.c_str());
    });
}

int LegacyDriveReads::configuration(support::ConfigDataView& view)
{
    // The flag is set before the read, so a failure is kept too: later calls return the same
    // status without a second command.
    if (!m_configRead) {
        m_configRead = true;
        m_configStatus = m_table.getConfigurationData(m_controllerId.value(), m_config.out(),
                                                      m_serverId.c_str(), m_sessionId.c_str());
        if (m_configStatus != 0) {
            m_config.reset();
        }
    }
    view = m_config.configuration();
    return m_configStatus;
}

// Looks at the drive's record without checking its status; `documentStatus` calls this only once
// that read has succeeded.
int LegacyDriveReads::cacheMemberStatus(ids::Target targetId)
{
    const KeptRecord& info = driveInfo(targetId);
    const drovex::ConstRecord record(info.bytes.data(), info.bytes.size());
    // Stays 0 for a plain drive that the SSD cache does not cache, since nothing more is read for
    // it.
    int status = 0;
    if (record.get(drovex::configdata::kLdIsSscd) == 0) {
        if (m_controller.isCacheEnabled(targetId)) {
            m_controller.keptControllerInfo(status);
        }
        return status;
    }
    std::vector<std::uint8_t> cacheDrives;
    status = m_controller.sscdTargetIds(cacheDrives);
    // Stops at the first failure: with drives 4 and 5 listed and 4 failing, 5 is not read and 4's
    // status is returned. An empty list leaves 0.
    for (std::size_t i = 0; status == 0 && i < cacheDrives.size(); ++i) {
        status = driveInfo(ids::Target(cacheDrives[i])).status;
    }
    return status;
}

// Each step runs only while the status is still 0, so the result belongs to the earliest failure.
// Records already kept cost no new read, which makes calling this for every drive of a list cheap.
int LegacyDriveReads::documentStatus(ids::Target targetId)
{
    int status = driveInfo(targetId).status;
    support::ConfigDataView view(nullptr, 0);
    if (status == 0) {
        status = configuration(view);
    }
    if (status == 0) {
        status = cacheMemberStatus(targetId);
    }
    if (status == 0) {
        m_controller.keptControllerInfo(status);
    }
    return status;
}

bool legacySscCacheable(const drovex::ConstRecord& ldInfo, bool fullAccess)
{
    // The shift binds before the mask: 0x4000 >> 14 & 1 gives 1, while 0x2000 gives 0.
    return fullAccess && (ldInfo.get(drovex::ldinfo::kAllowedOps) >> LEGACY_SSC_CACHEABLE_BIT & 1U) != 0;
}

} // namespace model
} // namespace plugins
