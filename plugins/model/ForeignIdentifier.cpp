/*
 * Turns an element id into the configuration to search and then into a record: parseElementId
 * splits off the foreign mark, readConfigurationFor picks the command by it, and
 * findLogicalDriveRecord goes through the result for the target id.
 */
#include "plugins/model/ForeignIdentifier.h"

#include "controllerlib/LibStatus.h"
#include "plugins/model/ForeignConfiguration.h"
#include "plugins/support/PathValues.h"

#include <limits>

namespace plugins {
namespace model {

bool parseElementId(const std::string& text, ElementId& id)
{
    // "f12" gives foreign and 12, "12" gives native and 12; "F12" keeps its letter and goes to the
    // parser whole.
    id.foreign = !text.empty() && text[0] == 'f';
    return plugins::parseDecimalId(id.foreign ? text.substr(1) : text,
                                   std::numeric_limits<std::uint32_t>::max(), id.value);
}

int readConfigurationFor(const ElementId& id, const _COMMAND_HELPER_INFO& table, ids::Controller controllerId,
                         const std::string& generation, const std::string& serverId,
                         const std::string& sessionId, support::RepositoryBlock& config)
{
    if (!id.foreign) {
        return readCurrentConfiguration(table, controllerId, serverId, sessionId, config);
    }
    const int status = readForeignConfiguration(table, controllerId, generation, serverId, sessionId, config);
    // With "BK" the status for nothing to import comes straight back from the single read; for
    // other generations the scan's own such status has already been dealt with.
    if (status == drovex::kStatusNoForeignToImport && generation == "BK") {
        return readCurrentConfiguration(table, controllerId, serverId, sessionId, config);
    }
    return status;
}

bool findLogicalDriveRecord(const support::ConfigDataView& config, ids::Target targetId,
                            std::size_t& position)
{
    for (std::size_t i = 0; i < config.logicalDriveCount(); ++i) {
        if (config.logicalDrive(i).targetId() == targetId.value()) {
            position = i;
            return true;
        }
    }
    return false;
}

} // namespace model
} // namespace plugins
