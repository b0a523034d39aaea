// The health of one drive group, named by its number in the array-helper
// document: the firmware state of every drive of its arrays and the state
// of every virtual drive on its first array. The document names the group;
// its arrays, drives and virtual drives are read from the configuration.
#include "plugins/health/HealthStatusPluginNew.h"

#include "plugins/model/ArrayHelperDocument.h"
#include "plugins/model/ControllerHealth.h"
#include "plugins/model/DriveGroupNumbering.h"
#include "plugins/model/DriveGroupReads.h"
#include "plugins/support/RepositoryBlock.h"

#include "controllerlib/CommandHelperInfo.h"
#include "controllerlib/records/ConfigData.h"
#include "utils/Logger.h"
#include "utils/Preferences.h"

#include <cstddef>
#include <iterator>
#include <vector>

namespace plugins {

using HTTP = http::HTTPCommand;

HealthStatusPluginNew::Status HealthStatusPluginNew::getDriveGroupHealthStatus(const Request& r,
                                                                               std::uint16_t driveGroupId,
                                                                               json::Object& response)
{
    utils::formatted_log_t(utils::FUNCTION_ENTRY,
                           "plugins::HealthStatusPluginNew::getDriveGroupHealthStatus");
    support::Reply reply(response);
    if (r.table == nullptr) {
        return reply.repositoryNotInitialized();
    }
    const _COMMAND_HELPER_INFO& table = *r.table;
    const char* server = r.serverId.c_str();
    const char* session = r.session.c_str();
    // 3. The configuration.
    support::RepositoryBlock block(table.freeConfigurationData);
    int status = table.getConfigurationData(r.controllerId, block.out(), server, session);
    if (status != 0) {
        return commandFailure(reply, r, status);
    }
    const support::ConfigDataView config = block.configuration();
    // 4-5. The groups of the configuration, and the one that the
    // array-helper document names by the number asked for. The document
    // numbers foreign groups between the native ones; the configuration
    // holds the native ones alone, in the same order.
    const DriveGroupMap groups = groupArrays(config);
    const std::string controller = std::to_string(r.controllerId);
    const drivegroup::DriveGroupNumbering numbering(
        drivegroup::readArrayHelper(*this, r.serverId, controller, false));
    const drivegroup::DriveGroupNumbering::Group* named = numbering.named(std::to_string(driveGroupId));
    if (named == nullptr || named->foreign || numbering.nativePosition(*named) >= groups.size()) {
        return reply.elementNotFoundAtNotFound(r.requestUri);
    }
    const DriveGroupMap::const_iterator group =
        std::next(groups.begin(), static_cast<std::ptrdiff_t>(numbering.nativePosition(*named)));
    const std::vector<std::uint16_t>& arrays = group->second;
    const std::string base = utils::Preferences::get_instance()->get_uri_prefix() + "/servers/" + r.serverId +
                             "/controllers/" + controller;
    health::HealthFindings findings;
    health::TableDriveRecords drives(r);
    // 6. The drives of the group's arrays, in array and slot order.
    for (std::uint16_t reference : arrays) {
        support::ArrayRecordView array;
        if (!config.findArray(reference, array)) {
            continue; // no record carries the reference: no drives
        }
        for (std::size_t slot = 0; slot < array.driveCount(); ++slot) {
            const std::uint16_t device = array.deviceId(slot);
            if ((status = health::addDriveFinding(r, drives, device, base, findings)) != 0) {
                if (array.extended() || device == drovex::configdata::kEmptyMember) {
                    continue;
                }
                return commandFailure(reply, r, status);
            }
        }
    }
    // 7. The virtual drives with a span on the group's first array.
    const std::uint16_t first = arrays.empty() ? drovex::configdata::kNoArray : arrays.front();
    for (std::size_t i = 0; i < config.logicalDriveCount(); ++i) {
        const support::LogicalDriveRecordView ld = config.logicalDrive(i);
        for (std::size_t s = 0; s < ld.spanDepth(); ++s) {
            if (ld.span(s).arrayRef != first) {
                continue;
            }
            if ((status = health::addVirtualDriveFinding(r, drives, ld.targetId(), base, findings)) != 0) {
                return commandFailure(reply, r, status);
            }
        }
    }
    // 9. The roll-up.
    findings.write(response, r.details);
    return reply.status();
}

} // namespace plugins
