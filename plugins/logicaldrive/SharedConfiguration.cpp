/*
 * Scans a controller's drives for a foreign one, then keeps the generation and either the foreign
 * or the current configuration for all later callers. A failed drive list ends the read before any
 * configuration block exists. Callers must therefore find both listStatus and configStatus 0
 * before they ask for configuration(), which dereferences the block.
 */
#include "plugins/logicaldrive/SharedConfiguration.h"

#include "plugins/model/ForeignConfiguration.h"
#include "plugins/support/PhysicalDeviceList.h"

#include "controllerlib/CommandHelperInfo.h"
#include "utils/Logger.h"

namespace plugins {
namespace vdrive {

namespace {

// True when a drive of the controller belongs to a foreign configuration;
// the first one found ends the scan.
bool holdsForeignDrive(const PhysicalDeviceList& list, const model::VirtualDriveReads& reads)
{
    for (const PhysicalDeviceList::Entry& entry : list.entries()) {
        std::uint32_t blockSize = 0;
        // Starts false for each entry, so a drive whose read sets nothing counts as native.
        bool foreign = false;
        reads.memberDrive(ids::Device(entry.deviceId), blockSize, foreign);
        if (foreign) {
            utils::formatted_log_t(utils::DEBUG, " LogicalDrivePlugin: foreign drives found...");
            return true;
        }
    }
    return false;
}

} // namespace

void SharedConfiguration::read(const _COMMAND_HELPER_INFO& table, std::uint32_t controllerId,
                               const std::string& serverId, const std::string& session,
                               const model::VirtualDriveReads& reads)
{
    if (m_read) {
        return;
    }
    // Set before any work, so a failure is kept as well: later calls return at once and the
    // statuses still tell the first outcome.
    m_read = true;
    bool foreign = false;
    {
        // Lives in its own scope: only the foreign flag outlasts the drive list.
        const PhysicalDeviceList drives(table, controllerId, serverId, session);
        if ((m_listStatus = drives.status()) != 0) {
            return;
        }
        foreign = holdsForeignDrive(drives, reads);
    }
    m_generation = reads.generationName();
    m_config = std::make_unique<support::RepositoryBlock>(table.freeConfigurationData);
    m_configStatus = foreign ? model::readForeignConfiguration(table, ids::Controller(controllerId),
                                                               m_generation, serverId, session, *m_config)
                             : model::readCurrentConfiguration(table, ids::Controller(controllerId), serverId,
                                                               session, *m_config);
}

} // namespace vdrive
} // namespace plugins
