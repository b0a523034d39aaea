/*
 * Builds the list of a controller's drives, each entry a full drive document, followed by their
 * count. A request comes in through answerDriveList with its command; driveListAt serves callers
 * in the same process, makes the URI and controller id itself and goes on without a command. Table
 * and drive list are checked before any entry is written, so a failure leaves no partial list.
 */
#include "plugins/model/DriveListAnswer.h"

#include "plugins/model/DriveRecordMemo.h"
#include "plugins/model/DriveResource.h"
#include "plugins/model/InProcessTarget.h"
#include "plugins/model/ListedDisks.h"
#include "plugins/support/CommandTable.h"
#include "plugins/support/JoinedText.h"
#include "plugins/support/ListEntries.h"
#include "plugins/support/PhysicalDeviceList.h"
#include "plugins/support/Reply.h"

#include "controllerlib/CommandHelperInfo.h"
#include "utils/Logger.h"
#include "utils/Preferences.h"
#include "json/Elements.h"

namespace plugins {
namespace model {

namespace {

// The disks of the list, each a drive resource under the list's URI.
void addDrives(support::ListEntries& values, const support::RecommendedOperations& operations,
               const DriveListTarget& target, const PhysicalDeviceList& list,
               const _COMMAND_HELPER_INFO& table)
{
    // The memo is shared by all entries through the context's pointer, so it must be declared
    // before the context and outlive the loop.
    DriveRecordMemo memo;
    const DriveContext context{table, target.controllerId, target.serverId, target.session, &memo};
    const std::string prefix = utils::Preferences::get_instance()->get_uri_prefix();
    // Each id gives one entry whose URI is the list's URI plus the id: device 12 becomes
    // ".../physicalDevices/12".
    for (const std::uint16_t deviceId : listedDiskIds(list)) {
        values.addObject([&](json::ObjectBuilder& entry) {
            buildDriveResource(operations, entry, prefix,
                               support::joinedText({target.uri, "/", std::to_string(deviceId)}), context,
                               ids::Device(deviceId));
        });
    }
    // The list is finished after the last entry, also when there were no drives; callers read its
    // size afterwards.
    values.finish();
}

} // namespace

http::HTTPCommand::HTTPStatus_ answerDriveList(http::HTTPCommand* command,
                                               const support::RecommendedOperations& operations,
                                               const DriveListTarget& target, json::Object& response)
{
    support::Reply reply(response);
    // The command table.
    const _COMMAND_HELPER_INFO* table = support::commandTable();
    // Without the table no controller can be asked, so this check has to precede the drive list,
    // which is built from a reference to it.
    if (table == nullptr) {
        return reply.repositoryNotInitialized();
    }
    // The drive list, released on every path.
    PhysicalDeviceList list(*table, target.controllerId.value(), target.serverId, target.session);
    // Constructing the list has already run the command, and its status must be 0 before the ids
    // are used.
    if (list.status() != 0) {
        utils::formatted_log_t(utils::ERROR, "nRetValue:  %1% ") % list.status();
        return support::answerCommandFailure(reply, *table, list.status(), target.uri);
    }
    // The document of every disk, in list order, over the controller records read once.
    std::size_t count = 0;
    // The two branches differ only in how the entries object is made: with the request's command,
    // or on `response` alone. In both, its scope ends before the count is added to the response.
    if (command != nullptr) {
        support::ListEntries values(*command, response, "values");
        addDrives(values, operations, target, list, *table);
        count = values.size();
    } else {
        support::ListEntries values(response, "values");
        addDrives(values, operations, target, list, *table);
        count = values.size();
    }
    reply.success();
    // The count is the number of entries added, taken from the list itself; a controller without
    // drives answers 0.
    response["count"] = json::UInt64(count);
    return reply.status();
}

http::HTTPCommand::HTTPStatus_ driveListAt(const support::RecommendedOperations& operations,
                                           const std::string& serverId, const std::string& controllerText,
                                           const std::string& session, json::Object& response)
{
    response = json::Object();
    support::Reply reply(response);
    DriveListTarget target;
    target.serverId = serverId;
    target.session = session;
    // The URI is built from the controller's text before that text is checked; the entries' own
    // URIs start with it.
    target.uri = support::joinedText({utils::Preferences::get_instance()->get_uri_prefix(), "/servers/",
                                      serverId, "/controllers/", controllerText, "/physicalDevices"});
    // On failure the reply already holds the answer, and the controller id must not be used.
    if (!readInProcessController(serverId, controllerText, session, reply, target.controllerId)) {
        return reply.status();
    }
    // The null command selects the branch that needs no request.
    return answerDriveList(nullptr, operations, target, response);
}

} // namespace model
} // namespace plugins
