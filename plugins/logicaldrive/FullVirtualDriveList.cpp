// Every logical drive of a controller's configuration:
// GET /servers/{server_id}/controllers/{controller_id}/virtualdrives2.
#include "plugins/logicaldrive/LogicalDrivePlugin.h"

#include "common/JsonConstants.h"
#include "controllerlib/CommandHelperInfo.h"
#include "controllerlib/records/LogicalDrive.h"
#include "plugins/logicaldrive/FullListDocument.h"
#include "plugins/model/DriveGroupReads.h"
#include "plugins/model/ForeignConfiguration.h"
#include "plugins/model/HandlerSteps.h"
#include "plugins/model/ListEntry.h"
#include "plugins/support/ChildRequest.h"
#include "plugins/support/RepositoryBlock.h"
#include "utils/Logger.h"
#include "utils/Preferences.h"
#include "json/Elements.h"

#include <vector>

namespace plugins {

namespace {

using JC = constants::JsonConstants;
using HTTP = http::HTTPCommand;
using Bytes = std::vector<std::uint8_t>;

} // namespace

// Two reads come before the loop: the logical-drive list, which shows whether the controller
// answers, and the configuration, whose records drive the loop. Each record is joined with its own
// information read, turned into a document by fillVirtualDriveInfo and adapted to the list's form.
// The entries gather in a local array that reaches the response only at the end, so a refusal on
// the way carries no partial list.
LogicalDrivePlugin::Status LogicalDrivePlugin::getLogicalDrives_ex(const RequestTarget& params,
                                                                   const json::Object& /*request*/,
                                                                   json::Object& response)
{
    // 1.
    LOG_FUNCTION_ENTRY();
    support::Reply reply(response);
    json::Array drives;
    // 2-3. A bad controller identifier answers 404 {12, "failure"}; the
    // controller id is read as any 32-bit number.
    static const model::OpeningPolicy policy = [] {
        // The policy is built once, on the first request, from the shared controller opening with
        // two settings changed.
        model::OpeningPolicy opening = model::controllerOpening();
        opening.controllerLimit = MAX_32_BITS;
        opening.badController = &support::Reply::controllerNotFound;
        return opening;
    }();
    model::HandlerTarget target;
    // On success the target holds the server, session, controller and command table used below; on
    // failure the reply already has its answer.
    if (!model::openTarget(*getHTTPCommand(), params, policy, reply, target)) {
        return reply.status();
    }
    const std::string& controllerText = target.controllerText;
    const std::uint32_t controllerId = target.controllerId.value();
    const _COMMAND_HELPER_INFO& table = *target.table;
    // These pointers borrow the target's strings, so the target must stay unchanged while they are
    // in use.
    const char* server = target.serverId.c_str();
    const char* session = target.session.c_str();

    // 4-5.
    Bytes list(drovex::ldlist::kSize, 0);
    // Only the status matters here, as the drives themselves come from the configuration. Reading
    // the list first lets a controller that is not there be answered as a missing path element,
    // apart from a configuration that cannot be read.
    int status = table.getLogicalDriveList(controllerId, list.data(), server, session);
    if (status != 0) {
        // The controller the path names: one the server does not have is not there.
        utils::formatted_log_t(utils::ERROR, "nRetValue:  %1% ") % status;
        return model::pathElementReadFailure(reply, target, status);
    }
    const model::VirtualDriveReads reads(table, ids::Controller(controllerId), target.serverId,
                                         target.session);
    const std::string generation = reads.generationName();

    // 7-8.
    support::RepositoryBlock config(table.freeConfigurationData);
    status = model::readCurrentConfiguration(table, ids::Controller(controllerId), target.serverId,
                                             target.session, config);
    if (status != 0) {
        // The controller's own status says why its configuration did not read.
        utils::formatted_log_t(utils::ERROR, "the configuration read failed: %1%") % status;
        return model::commandFailure(reply, target, status);
    }
    const support::ConfigDataView view = config.configuration();
    // Each entry names the virtual drive's own resource: no resource
    // answers an element below this list.
    const std::string uriPrefix = utils::Preferences::get_instance()->get_uri_prefix();
    // A drive with target id 5 gets this base followed by "/5".
    const std::string base = uriPrefix + support::childPath({"servers", target.serverId, "controllers",
                                                             controllerText, "virtualDrives"});
    const model::DriveGroupNumbering groups(
        *model::currentArrayHelper(target.serverId, controllerText, target.session));

    // 9. Every record of the configuration, in record order.
    for (std::size_t j = 0; j < view.logicalDriveCount(); ++j) {
        // The index j counts records, while the target id names the drive, and the two can differ:
        // the second record may hold target 4. The URI and the information read therefore use the
        // target id.
        const support::LogicalDriveRecordView record = view.logicalDrive(j);
        const std::uint8_t targetId = record.targetId();
        const std::string elementUri = base + "/" + std::to_string(targetId);
        // The buffer is made anew for each drive; a shared one would show the previous drive's
        // data after a failed read.
        Bytes ldInfo(drovex::ldinfo::kSize, 0);
        // A failed read leaves the record zero.
        table.getLogicalDriveInfo(controllerId, targetId, ldInfo.data(), server, session);
        // The two references below point into this entry, so they must be filled before it is
        // appended.
        model::ListEntry element(elementUri, JC::TYPE_VIRTUALDRIVE);
        json::Object& properties = element.member(JC::PROPERTIES);
        json::Object& uris = element.member(JC::URIS);
        // The record view borrows ldInfo's bytes, which therefore have to live until the document
        // is built.
        const vdrive::DriveRecords drive{drovex::ConstRecord(ldInfo.data(), ldInfo.size()), record, view,
                                         false, targetId};
        const vdrive::BuiltDocument built =
            fillVirtualDriveInfo(properties, uris, reads, drive, {elementUri, uriPrefix, generation, groups});
        // One drive that stops the builder ends the whole request, even when earlier entries are
        // complete.
        if (built.stop) {
            return reply.readFailed(built.stop->code, built.stop->text);
        }
        // Runs after the builder because it copies the policies in force from the finished
        // "current" member.
        vdrive::adaptToFullList(properties, record);
        element.appendTo(drives);
    }

    // 10.
    config.reset();
    const Status answer = reply.success();
    // The count is taken from the array itself, so the two agree, and a configuration without
    // drives gives 0 and an empty list.
    response[JC::COUNT] = json::Number(static_cast<double>(drives.Size()));
    response[JC::VIRTUAL_DRIVES] = drives;
    return answer;
}

} // namespace plugins
