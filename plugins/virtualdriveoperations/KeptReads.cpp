/*
 * Fetches controller and drive records on first request and hands out the kept copy afterwards.
 * Drives are told apart by target id alone, and the controller record and configuration have no
 * controller in their key, so one object must serve requests for a single controller only. Results
 * are returned by reference and stay owned by the object.
 */
#include "plugins/virtualdriveoperations/KeptReads.h"

#include "plugins/support/CommandTable.h"
#include "plugins/virtualdriveoperations/VirtualDriveFrame.h"

#include "controllerlib/CommandHelperInfo.h"
#include "controllerlib/records/CtrlInfo.h"
#include "controllerlib/records/LogicalDrive.h"

namespace plugins {
namespace vdops {

const model::KeptRecord& KeptReads::ldInfo(const VirtualDriveRequest& r)
{
    return m_drives.once(r.targetId.value(), drovex::ldinfo::kSize, [&r](std::uint8_t* data) {
        return r.table().getLogicalDriveInfo(r.controllerId.value(), r.targetId.value(), data, r.server(),
                                             r.session());
    });
}

const model::KeptRecord& KeptReads::ctrlInfo(const VirtualDriveRequest& r)
{
    return m_controller.once(0, drovex::ctrlinfo::kSize, [&r](std::uint8_t* data) {
        return r.table().getControllerInfo(r.controllerId.value(), data, r.server(), r.session());
    });
}

const std::string& KeptReads::generation(const VirtualDriveRequest& r, const std::string& session)
{
    // The name is read only when the session text has no entry yet. An empty name is stored like
    // any other, so a failed read is not repeated.
    auto found = m_generations.find(session);
    if (found == m_generations.end()) {
        found = m_generations
                    .emplace(session, support::generationName(
                                          r.table(), static_cast<std::uint16_t>(r.controllerId.value()),
                                          r.target.serverId, session))
                    .first;
    }
    return found->second;
}

const model::KeptConfiguration& KeptReads::configuration(const VirtualDriveRequest& r)
{
    // The first request's server and session are used for the read; later requests get that result
    // whatever session they carry.
    if (!m_configuration) {
        m_configuration =
            model::KeptConfiguration::read(r.table(), r.controllerId, r.target.serverId, r.target.session);
    }
    return *m_configuration;
}

} // namespace vdops
} // namespace plugins
