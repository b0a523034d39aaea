/*
 * Chooses which configuration a controller's spares are read from and hands it to the caller in a
 * block that knows how to release it. The drives are scanned first; a foreign one leads to the
 * configuration as it would be after import, otherwise the current one is read.
 */
#include "plugins/model/SpareConfiguration.h"

#include "plugins/support/PhysicalDeviceList.h"

#include "controllerlib/CommandHelperInfo.h"
#include "controllerlib/records/PhysicalDrive.h"
#include "utils/Logger.h"

#include <vector>

namespace plugins {
namespace model {

namespace {

// The index that names all foreign configurations together.
constexpr std::uint8_t kAllForeignConfigurations = 255;

} // namespace

// Stops at the first foreign drive found; a drive list that cannot be read counts as having none.
bool hasForeignDrive(const _COMMAND_HELPER_INFO& table, ids::Controller controllerId,
                     const std::string& serverId, const std::string& sessionId)
{
    const PhysicalDeviceList list(table, controllerId.value(), serverId, sessionId);
    if (list.status() != 0) {
        return false;
    }
    for (const PhysicalDeviceList::Entry& entry : list.entries()) {
        // A new zeroed buffer for each drive, so that no flag of the drive before carries over.
        std::vector<std::uint8_t> pd(drovex::pdinfo::kSize, 0);
        table.getPhysicalDeviceInfo(controllerId.value(), entry.deviceId, pd.data(), serverId.c_str(),
                                    sessionId.c_str());
        if (drovex::ConstRecord(pd.data(), pd.size()).flag(drovex::pdinfo::kIsForeign)) {
            utils::formatted_log_t(utils::DEBUG, " SparesPlugin: foreign drives found...");
            return true;
        }
    }
    return false;
}

// The caller must check the status before using `config`, since the block is handed over whether
// or not the read succeeded.
int readSpareConfiguration(const _COMMAND_HELPER_INFO& table, ids::Controller controllerId,
                           const std::string& serverId, const std::string& sessionId,
                           support::RepositoryBlock& config)
{
    if (hasForeignDrive(table, controllerId, serverId, sessionId)) {
        // The two reads have different release entries, so each block is made with its own and
        // replaces `config` as a whole.
        support::RepositoryBlock imported(table.freeConfigAfterImport);
        const int status = table.readConfigAfterImport(controllerId.value(), kAllForeignConfigurations,
                                                       imported.out(), serverId.c_str(), sessionId.c_str());
        config.replaceWith(imported);
        return status;
    }
    support::RepositoryBlock current(table.freeConfigurationData);
    const int status =
        table.getConfigurationData(controllerId.value(), current.out(), serverId.c_str(), sessionId.c_str());
    config.replaceWith(current);
    return status;
}

} // namespace model
} // namespace plugins
