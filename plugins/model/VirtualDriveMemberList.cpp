/*
 * Builds the list of physical drives behind one virtual drive. answerMemberDrives reads the
 * configuration into a block, finds the virtual drive's record in it, follows the record's first
 * span to an array and lets addMembers turn the occupied slots into entries. memberDrivesOf
 * resolves the controller from its text and then takes the same path without a request, so an
 * in-process caller gets the list the route would give. Refusals go through a support::Reply over
 * the response, and its status is what the caller receives.
 */
#include "plugins/model/VirtualDriveMemberList.h"

#include "plugins/model/DriveRecordMemo.h"
#include "plugins/model/DriveResource.h"
#include "plugins/model/InProcessTarget.h"
#include "plugins/model/VirtualDriveReads.h"
#include "plugins/support/CommandTable.h"
#include "plugins/support/JoinedText.h"
#include "plugins/support/ListEntries.h"
#include "plugins/support/PathValues.h"
#include "plugins/support/Reply.h"
#include "plugins/support/RepositoryBlock.h"

#include "common/JsonConstants.h"
#include "controllerlib/CommandHelperInfo.h"
#include "utils/Logger.h"
#include "utils/Preferences.h"
#include "json/Elements.h"

namespace plugins {
namespace model {

namespace {

using JC = constants::JsonConstants;

const char* const LOGICAL_DRIVE = "Logical Drive";
constexpr std::uint16_t EMPTY_SLOT = 0xFFFF;

// The members of `array`, each as the drive's own GET answers it, null for
// a drive that GET has no document of.
void addMembers(support::ListEntries& values, const support::RecommendedOperations& operations,
                const MemberDrivesTarget& target, const support::ArrayRecordView& array,
                const _COMMAND_HELPER_INFO& table)
{
    // The context keeps a pointer to the memo, so the memo is declared first and outlives it. The
    // document check in the loop and buildDriveResource are both handed this one context.
    DriveRecordMemo memo;
    const DriveContext context{table, target.controllerId, target.serverId, target.session, &memo};
    const std::string prefix = utils::Preferences::get_instance()->get_uri_prefix();
    for (std::size_t slot = 0; slot < array.driveCount(); ++slot) {
        const std::uint16_t deviceId = array.deviceId(slot);
        // An empty slot leaves no trace in the list, unlike a drive without a document, which
        // keeps a null place. Slots holding 5, 0xFFFF and 9, where 9 has no document, give the
        // resource of drive 5 and then a null.
        if (deviceId == EMPTY_SLOT) {
            continue;
        }
        if (!hasDriveDocument(memo.deviceInfo(context, ids::Device(deviceId)))) {
            values.next();
            continue;
        }
        const std::string driveUri =
            support::joinedText({prefix, "/servers/", target.serverId, "/controllers/", target.controllerText,
                                 "/physicalDevices/", std::to_string(deviceId)});
        values.addObject([&](json::ObjectBuilder& entry) {
            buildDriveResource(operations, entry, prefix, driveUri, context, ids::Device(deviceId));
        });
    }
}

} // namespace

http::HTTPCommand::HTTPStatus_ answerMemberDrives(http::HTTPCommand* command,
                                                  const support::RecommendedOperations& operations,
                                                  const MemberDrivesTarget& target, json::Object& response)
{
    support::Reply reply(response);
    // Checked first because every later step goes through the table, even the release of the
    // configuration block.
    const _COMMAND_HELPER_INFO* found = support::commandTable();
    if (found == nullptr) {
        return reply.repositoryNotInitialized();
    }
    const _COMMAND_HELPER_INFO& table = *found;
    // The configuration the virtual drive is in.
    const std::string generation =
        target.drive.foreign
            ? VirtualDriveReads(table, target.controllerId, target.serverId, target.session).generationName()
            : std::string();
    support::RepositoryBlock config(table.freeConfigurationData);
    const int status = readConfigurationFor(target.drive, table, target.controllerId, generation,
                                            target.serverId, target.session, config);
    if (status != 0) {
        utils::formatted_log_t(utils::ERROR, "nRetValue:  %1% ") % status;
        return support::answerCommandFailure(reply, table, status, target.uri);
    }
    // The array of the first span, found by its reference.
    const support::ConfigDataView view = config.configuration();
    // The range test below has to stay ahead of the cast, which keeps only the low 8 bits: 257
    // would turn into 1 and could find virtual drive 1.
    std::size_t index = 0;
    // A number past a target id's range names no virtual drive.
    if (target.drive.value > MAX_TARGET_ID ||
        !findLogicalDriveRecord(view, ids::Target(static_cast<std::uint8_t>(target.drive.value)), index)) {
        return reply.elementNotFoundWithOk(LOGICAL_DRIVE);
    }
    const support::LogicalDriveRecordView record = view.logicalDrive(index);
    // Holds an array only when hasMembers is true. The && keeps span(0) from being read on a
    // record of no spans.
    support::ArrayRecordView array;
    // A drive without spans or whose array is missing has no members.
    const bool hasMembers = record.spanDepth() != 0 && view.findArray(record.span(0).arrayRef, array);
    std::size_t count = 0;
    // Shared by the two branches below, which differ only in how the ListEntries is constructed.
    // The order inside matters: members first, then the count they give, then finish().
    const auto answerList = [&](support::ListEntries& values) {
        if (hasMembers) {
            addMembers(values, operations, target, array, table);
        }
        // The views were taken from this block, so it is given back only once the last member is
        // listed; nothing after this reads them.
        config.reset();
        reply.success();
        count = values.size();
        // The list joins the response at finish(), so setting the count here puts it ahead of the
        // values.
        response[JC::COUNT] = json::Number(static_cast<double>(count));
        values.finish();
    };
    if (command != nullptr) {
        support::ListEntries values(*command, response, JC::VALUE_S,
                                    support::ListEntries::Added::WhenFinished);
        answerList(values);
    } else {
        support::ListEntries values(response, JC::VALUE_S, support::ListEntries::Added::WhenFinished);
        answerList(values);
    }
    return reply.status();
}

ListedValues memberDrivesOf(const support::RecommendedOperations& operations, const std::string& serverId,
                            const std::string& controllerText, ElementId drive, const std::string& session)
{
    json::Object response;
    // Carries only a refusal from readInProcessController; answerMemberDrives makes its own Reply
    // over the same response.
    support::Reply reply(response);
    MemberDrivesTarget target;
    target.serverId = serverId;
    target.session = session;
    target.controllerText = controllerText;
    target.drive = drive;
    // Used when a failure is answered. Foreign drive 3 gives a path ending in
    // /virtualDrives/f3/physicalDevices.
    target.uri =
        support::joinedText({utils::Preferences::get_instance()->get_uri_prefix(), "/servers/", serverId,
                             "/controllers/", controllerText, "/virtualDrives/", drive.foreign ? "f" : "",
                             std::to_string(drive.value), "/physicalDevices"});
    // Fills target.controllerId, which answerMemberDrives needs for its reads, so it must run
    // before that call.
    if (!readInProcessController(serverId, controllerText, session, reply, target.controllerId)) {
        return listedValues(reply.status(), response);
    }
    return listedValues(answerMemberDrives(nullptr, operations, target, response), response);
}

} // namespace model
} // namespace plugins
