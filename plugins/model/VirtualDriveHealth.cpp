/*
 * Works out the health of one virtual drive from a single state byte and writes it as a level,
 * with issues when the drive is critical and details were asked for. The byte comes from the
 * controller's logical drive info for a native drive, and from a configuration read through the
 * command table for a foreign one. Member drives are listed only on the way to the issues.
 * virtualDriveHealthAnswer puts the same computation behind answerElementQuestion, for callers
 * that hold a drive's data and want the finished document.
 */
#include "plugins/model/VirtualDriveHealth.h"

#include "plugins/framework/RequestTarget.h"
#include "plugins/model/DriveHealth.h"
#include "plugins/model/HealthRules.h"
#include "plugins/model/VirtualDriveMemberList.h"
#include "plugins/support/ConfigDataView.h"
#include "plugins/support/MemberReads.h"
#include "plugins/support/RepositoryBlock.h"

#include "common/JsonConstants.h"
#include "controllerlib/CommandHelperInfo.h"
#include "controllerlib/LibStatus.h"
#include "controllerlib/RecordAccess.h"
#include "controllerlib/records/LogicalDrive.h"
#include "utils/Logger.h"
#include "utils/Preferences.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace plugins {
namespace model {

using JC = constants::JsonConstants;
using HTTP = http::HTTPCommand;

namespace {

using Bytes = std::vector<std::uint8_t>;

const char* const BK_GENERATION = "BK";
const char* const DRIVE_OFFLINE = "OFFLINE";
const char* const DRIVE_FAILED = "FAILED";
// Foreign-configuration index of every foreign configuration at once.
constexpr std::uint8_t ALL_FOREIGN_CONFIGURATIONS = 0xFF;

// The member drives of virtual drive `drive` whose health is not OPTIMAL,
// as the drive's member-drive list states them, their device ids, and the
// state text of the last of them. False when the list cannot be read (its
// failure message logged).
bool affectedMemberDrives(const HealthRequest& r, ElementId drive, std::string& stateText,
                          std::vector<AffectedElement>& drives, std::vector<std::uint16_t>& deviceIds)
{
    utils::formatted_log_t(utils::FUNCTION_ENTRY, "plugins::HealthStatusPluginNew::getAffectedPdsUriList");
    // The call below needs an object while r.operations may be null, so this local one fills in;
    // it lives until the function returns.
    const support::NoRecommendedOperations none;
    const ListedValues members = memberDrivesOf(
        r.operations != nullptr ? *r.operations : static_cast<const support::RecommendedOperations&>(none),
        r.serverId, r.controllerText, drive, r.session);
    if (!members.listed()) {
        utils::formatted_log_t(utils::ERROR, "the member drives of %1%%2% unread: %3%") %
            (drive.foreign ? "f" : "") % drive.value %
            support::textAt(members.failure, JC::STATUS, 0, JC::MESSAGE);
        return false;
    }
    const json::Array* values = json::find<json::Array>(members.values);
    // A list without an array of values counts as read and empty: the caller then writes the
    // virtual drive's own issue alone.
    if (values == nullptr) {
        return true;
    }
    // From here on drive is the member's JSON entry and hides the parameter of that name.
    for (const json::UnknownElement& drive : *values) {
        if (!drive.Is<json::Object>()) {
            continue; // a null element
        }
        if (support::textAt(drive, JC::PROPERTIES, JC::HEALTH, JC::STATE) == JC::HEALTH_OPTIMAL) {
            continue;
        }
        drives.emplace_back(support::textAt(drive, JC::SELF, JC::URI),
                            support::textAt(drive, JC::SELF, JC::TYPE));
        // Grows in step with drives, so the same index in both vectors means the same member.
        deviceIds.push_back(
            static_cast<std::uint16_t>(support::countAt(drive, JC::PROPERTIES, JC::DEVICE_ID)));
        stateText = support::textAt(drive, JC::PROPERTIES, JC::STATE);
    }
    return true;
}

// The foreign virtual drive's state byte; false once answered.
bool foreignVirtualDriveState(const HealthRequest& r, std::uint16_t virtualDriveId, support::Reply& reply,
                              std::uint8_t& state);

} // namespace

support::Reply::Status virtualDriveHealthStatus(const HealthRequest& r, ids::Target drive, bool isForeign,
                                                json::Object& response)
{
    const std::uint16_t virtualDriveId = drive.value();
    utils::formatted_log_t(utils::FUNCTION_ENTRY,
                           "plugins::HealthStatusPluginNew::getVirtualDriveHealthStatus");
    support::Reply reply(response);
    // Both ways of reading the state call through the table, so a null one has to be answered
    // first.
    if (r.table == nullptr) {
        return reply.repositoryNotInitialized();
    }
    {
        // 1. The state.
        std::uint8_t state = 0;
        if (isForeign) {
            if (!foreignVirtualDriveState(r, virtualDriveId, reply, state)) {
                return reply.status();
            }
        } else {
            Bytes ld(drovex::ldinfo::kSize, 0);
            const int status = r.table->getLogicalDriveInfo(r.controllerId().value(),
                                                            static_cast<std::uint8_t>(virtualDriveId),
                                                            ld.data(), r.serverId.c_str(), r.session.c_str());
            if (status != 0) {
                return healthCommandFailure(reply, r, status);
            }
            state = static_cast<std::uint8_t>(
                drovex::ConstRecord(ld.data(), ld.size()).get(drovex::ldinfo::kState));
        }
        // 2. The state, whatever "details" is.
        const Finding finding = virtualDriveFinding(state);
        // A finding of Level::None leaves the state out of the document, and the answer is still a
        // success.
        if (finding.level != Level::None) {
            response[JC::STATE] = json::String(levelText(finding.level));
        }
        // 3. The issues of a critical virtual drive on request: its failed
        // or offline member drives first, then its own.
        if (r.details && finding.level == Level::Critical) {
            const std::string controller = std::to_string(r.controllerId().value());
            const std::string id = std::to_string(virtualDriveId);
            std::string stateText;
            std::vector<AffectedElement> drives;
            std::vector<std::uint16_t> deviceIds;
            if (!affectedMemberDrives(r, ElementId{isForeign, virtualDriveId}, stateText, drives,
                                      deviceIds)) {
                return reply.failedWithoutBody();
            }
            json::Array issues;
            if (!drives.empty() && (stateText == DRIVE_OFFLINE || stateText == DRIVE_FAILED)) {
                // The drive issue's text names the drives it affects, as each
                // drive's own health names it (never the virtual drive's id).
                std::string names;
                for (const std::uint16_t deviceId : deviceIds) {
                    // The separator is empty for the first name, so two drives give one comma
                    // between them and none in front.
                    names += (names.empty() ? "" : ", ") + driveIssueName(r, ids::Device(deviceId));
                }
                json::Object issue;
                if (!formIssue(r, stateText == DRIVE_OFFLINE ? "3" : "4", drives,
                               parametersOf({controller, names}), issue)) {
                    return reply.internalFailure();
                }
                issues.Insert(issue);
            }
            json::Object issue;
            // Formed for every critical drive asked about with details, whether or not a drive
            // issue came before; its key comes from the state finding, and the element it affects
            // is the virtual drive itself.
            if (!formIssue(r, finding.key, {{r.uri, r.type}}, parametersOf({controller, id}), issue)) {
                return reply.internalFailure();
            }
            issues.Insert(issue);
            // Comes after the issues are formed, so a failure above returns before a partial list
            // is written.
            writeIssues(response, Level::Critical, issues);
        }
        return HTTP::HTTP_SUCCESS_OK;
    }
}

namespace {

// Settles on one configuration block, then looks for the target id in it. A BK controller is asked
// for all foreign configurations in one read; another is scanned for a count and read index by
// index. When there is nothing foreign, the controller's current configuration is searched
// instead.
bool foreignVirtualDriveState(const HealthRequest& r, std::uint16_t virtualDriveId, support::Reply& reply,
                              std::uint8_t& state)
{
    const _COMMAND_HELPER_INFO& table = *r.table;
    const char* server = r.serverId.c_str();
    const char* session = r.session.c_str();
    char generation[8] = {0};
    // A generation that cannot be read counts as not BK and takes the scan route. The comparison
    // includes the ending NUL, so a longer name that begins with BK does not match, and it stops
    // at the buffer's 8 bytes.
    const bool bk = table.getControllerGenName(r.controllerId().value(), generation, server, session) == 0 &&
                    std::strncmp(generation, BK_GENERATION, sizeof generation) == 0;
    // Each block is given the release function that pairs with the call filling it, so the two are
    // not interchangeable. Both outlive the search below, which reads through a view of whichever
    // one searched points to.
    support::RepositoryBlock imported(table.freeConfigAfterImport);
    support::RepositoryBlock current(table.freeConfigurationData);
    const support::RepositoryBlock* searched = &imported;
    int status = 0;
    std::uint32_t count = 0;
    if (!bk) {
        // Zeroed because the status is not examined: a scan that writes nothing leaves a count of
        // 0, which leads to the current configuration.
        Bytes scan(196, 0);
        table.scanForeignConfig(r.controllerId().value(), scan.data(), server,
                                session); // its status is not examined
        count = static_cast<std::uint32_t>(drovex::ConstRecord(scan.data(), scan.size()).get(0, 4));
    }
    if (bk) {
        status = table.readConfigAfterImport(r.controllerId().value(), ALL_FOREIGN_CONFIGURATIONS,
                                             imported.out(), server, session);
    }
    if ((bk && status == drovex::kStatusNoForeignToImport) || (!bk && count == 0)) {
        // Nothing foreign to read: the current configuration, as the array scan does.
        imported.reset();
        searched = &current;
        // Replaces the status of the foreign read, so kStatusNoForeignToImport is not reported as
        // a failure once this read succeeds.
        status = table.getConfigurationData(r.controllerId().value(), current.out(), server, session);
    } else if (!bk) {
        // Index by index, up to 255 configurations (255 itself means all).
        const std::uint32_t last = std::min<std::uint32_t>(count, ALL_FOREIGN_CONFIGURATIONS);
        for (std::uint32_t index = 0; index < last && status == 0; ++index) {
            support::RepositoryBlock next(table.freeConfigAfterImport);
            status = table.readConfigAfterImport(r.controllerId().value(), static_cast<std::uint8_t>(index),
                                                 next.out(), server, session);
            imported.replaceWith(next);
        }
    }
    if (status != 0) {
        healthCommandFailure(reply, r, status);
        return false;
    }
    const support::ConfigDataView config = searched->configuration();
    for (std::size_t i = 0; i < config.logicalDriveCount(); ++i) {
        const support::LogicalDriveRecordView ld = config.logicalDrive(i);
        if (ld.targetId() == virtualDriveId) {
            state = ld.state();
            return true;
        }
    }
    // Reached when no record has the id, which includes a configuration without logical drives.
    reply.elementNotFoundAtNotFound(r.requestUri);
    return false;
}

} // namespace

json::Object virtualDriveHealthAnswer(const _COMMAND_HELPER_INFO* table, const VirtualDriveQuestion& drive,
                                      const support::RecommendedOperations& operations)
{
    // Initialised by position, so the values must keep the order HealthQuestion expects. The
    // question holds a pointer to the caller's operations, which must last through the call below.
    HealthQuestion question{drive.serverId,
                            drive.controller,
                            drive.controllerText,
                            drive.uri,
                            utils::Preferences::get_instance()->get_uri_prefix(),
                            drive.session,
                            {},
                            &operations};
    json::Object answer;
    // The lambda writes into the same answer object that is passed alongside it. Only that object
    // is returned, so the caller reads the outcome from the document and not from a status.
    answerElementQuestion(table, question, JC::TYPE_VIRTUALDRIVE, answer, [&](const HealthRequest& r) {
        return virtualDriveHealthStatus(r, ids::Target(drive.targetId), drive.foreign, answer);
    });
    return answer;
}

} // namespace model
} // namespace plugins
