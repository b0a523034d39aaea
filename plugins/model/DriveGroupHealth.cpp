// The health of one drive group.
#include "plugins/model/DriveGroupHealth.h"

#include "plugins/model/ArrayHelperDocument.h"
#include "plugins/model/ControllerHealth.h"
#include "plugins/model/DriveGroupNumbering.h"
#include "plugins/model/DriveGroupReads.h"
#include "plugins/support/RepositoryBlock.h"

#include "common/JsonConstants.h"
#include "controllerlib/CommandHelperInfo.h"
#include "controllerlib/records/ConfigData.h"
#include "utils/Logger.h"
#include "utils/Preferences.h"

#include <cmath>
#include <cstddef>
#include <iterator>
#include <memory>
#include <vector>

namespace plugins {
namespace model {

using JC = constants::JsonConstants;

// Turns a JSON-style number into a 16-bit id by dropping the fraction and wrapping modulo 65536:
// 3.9 gives 3, -0.5 gives 0, 65537 gives 1 and -1 gives 65535.
ids::DriveGroup displayIdOf(double number)
{
    const double truncated = std::trunc(number);
    if (!(truncated >= 0 && truncated < 65536.0)) {
        // Converting a double that does not fit straight to a 16-bit type is undefined in C++.
        // Reducing it first and going through a signed 64-bit integer makes the wrap well defined
        // for finite numbers, negative ones included.
        return ids::DriveGroup(
            static_cast<std::uint16_t>(static_cast<std::int64_t>(std::fmod(truncated, 65536.0))));
    }
    return ids::DriveGroup(static_cast<std::uint16_t>(truncated));
}

support::Reply::Status driveGroupHealthStatus(const HealthRequest& r, ids::DriveGroup driveGroup,
                                              json::Object& response)
{
    utils::formatted_log_t(utils::FUNCTION_ENTRY,
                           "plugins::HealthStatusPluginNew::getDriveGroupHealthStatus");
    support::Reply reply(response);
    // The table must be tested before it is dereferenced below; a request without one gets a reply
    // of its own.
    if (r.table == nullptr) {
        return reply.repositoryNotInitialized();
    }
    const _COMMAND_HELPER_INFO& table = *r.table;
    const char* server = r.serverId.c_str();
    const char* session = r.session.c_str();
    // 3. The configuration.
    support::RepositoryBlock block(table.freeConfigurationData);
    int status = table.getConfigurationData(r.controllerId().value(), block.out(), server, session);
    if (status != 0) {
        return healthCommandFailure(reply, r, status);
    }
    const support::ConfigDataView config = block.configuration();
    // 4-5. The groups of the configuration, and the one that the
    // array-helper document names by the number asked for. The document
    // numbers foreign groups between the native ones; the configuration
    // holds the native ones alone, in the same order.
    const DriveGroupMap groups = groupArrays(config);
    const std::string controller = std::to_string(r.controllerId().value());
    const model::DriveGroupNumbering numbering(model::readArrayHelper(r.serverId, controller, r.session));
    const model::DriveGroupNumbering::Group* named = numbering.named(std::to_string(driveGroup.value()));
    // The order of the tests matters, since named is dereferenced after the null test. The last
    // one covers a document and a configuration that disagree, and keeps std::next below from
    // stepping past the final group.
    if (named == nullptr || named->foreign || numbering.nativePosition(*named) >= groups.size()) {
        return reply.elementNotFoundAtNotFound(r.requestUri);
    }
    // The position counts native groups from 0. If the document has native 0, foreign 1 and native
    // 2, then number 2 has position 1 and selects the second group of the configuration.
    const DriveGroupMap::const_iterator group =
        std::next(groups.begin(), static_cast<std::ptrdiff_t>(numbering.nativePosition(*named)));
    const std::vector<std::uint16_t>& arrays = group->second;
    const std::string base = utils::Preferences::get_instance()->get_uri_prefix() + "/servers/" + r.serverId +
                             "/controllers/" + controller;
    // Findings are collected here and written to the response only after both loops have finished,
    // so an early return leaves no partial roll-up behind.
    HealthFindings findings;
    TableDriveRecords drives(r);
    // 6. The drives of the group's arrays, in array and slot order.
    for (std::uint16_t reference : arrays) {
        support::ArrayRecordView array;
        if (!config.findArray(reference, array)) {
            continue; // no record carries the reference: no drives
        }
        for (std::size_t slot = 0; slot < array.driveCount(); ++slot) {
            const std::uint16_t device = array.deviceId(slot);
            if ((status = addDriveFinding(r, drives, ids::Device(device), base, findings)) != 0) {
                // A drive that cannot be read is tolerated when the slot is empty or the array
                // record is an extended one. In an ordinary array, a failed read of a named drive
                // ends the whole request with that status.
                if (array.extended() || device == drovex::configdata::kEmptyMember) {
                    continue;
                }
                return healthCommandFailure(reply, r, status);
            }
            // Tested after each finding that was added, so the work stops at the first incomplete
            // one and the reply is an internal failure.
            if (r.specIncomplete) {
                return reply.internalFailure();
            }
        }
    }
    // 7. The virtual drives with a span on the group's first array.
    const std::uint16_t first = arrays.empty() ? drovex::configdata::kNoArray : arrays.front();
    for (std::size_t i = 0; i < config.logicalDriveCount(); ++i) {
        const support::LogicalDriveRecordView ld = config.logicalDrive(i);
        for (std::size_t s = 0; s < ld.spanDepth(); ++s) {
            // Only the first array is matched, which stands for the whole group here. A virtual
            // drive whose spans all lie on other arrays contributes nothing.
            if (ld.span(s).arrayRef != first) {
                continue;
            }
            // Unlike the drives above, no failure is tolerated here: a virtual drive that cannot
            // be read ends the request.
            if ((status = addVirtualDriveFinding(r, drives, ids::Target(ld.targetId()), base, findings)) !=
                0) {
                return healthCommandFailure(reply, r, status);
            }
            if (r.specIncomplete) {
                return reply.internalFailure();
            }
        }
    }
    // 9. The roll-up.
    findings.write(response, r.details);
    return reply.status();
}

json::Object driveGroupHealthAnswer(const _COMMAND_HELPER_INFO& table, const std::string& serverId,
                                    ids::Controller controller, const std::string& controllerText,
                                    const std::string& session, const std::string& groupUri,
                                    ids::DriveGroup driveGroup,
                                    const support::RecommendedOperations& operations)
{
    // The values are matched by position, so their order must follow the declaration of
    // HealthQuestion. The empty braces leave the seventh at its default, and operations is passed
    // by address, so it must outlive the call below.
    const HealthQuestion question{
        serverId, controller, controllerText, groupUri, utils::Preferences::get_instance()->get_uri_prefix(),
        session,  {},         &operations};
    json::Object answer;
    // The same answer object is handed over and captured by reference, so what
    // driveGroupHealthStatus writes and what answerElementQuestion writes end up in one document.
    // The status itself goes back only to answerElementQuestion; the caller gets the document.
    answerElementQuestion(&table, question, JC::TYPE_DRIVEGROUP, answer, [&](const HealthRequest& r) {
        return driveGroupHealthStatus(r, driveGroup, answer);
    });
    return answer;
}

} // namespace model
} // namespace plugins
