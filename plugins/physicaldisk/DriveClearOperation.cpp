// The CLEAR operation of a drive: start and stop the controller's clear of
// the drive.
#include "plugins/model/DriveProgress.h"
#include "plugins/physicaldisk/DriveDescriptors.h"
#include "plugins/physicaldisk/DriveOperation.h"
#include "plugins/physicaldisk/PhysicalDiskPlugin.h"
#include "plugins/support/BodyContract.h"
#include "plugins/support/MemberReads.h"

#include "common/JsonConstants.h"
#include "controllerlib/CommandHelperInfo.h"
#include "controllerlib/records/CtrlInfoFields.h"
#include "controllerlib/records/PhysicalDrive.h"
#include "utils/Logger.h"

namespace plugins {

using constants::JsonConstants;
using namespace physicaldisk;

namespace physicaldisk {

// Derives the state from the drive record; the controller record is needed only for the progress.
// The allowed flags of a row stand in the order of the actions given to operationProperties, here
// START then STOP, so the two must change together.
support::Reply::Status clearDescriptor(const BasePlugin& /*plugin*/, const DriveRequest& drive,
                                       const json::Object& /*request*/, support::Reply& reply,
                                       json::Object& response)
{
    // 1, 2. The controller and the drive records.
    Bytes ctrl;
    Bytes pd;
    // A failed read has left its outcome in reply, so that status is returned as it stands.
    if (!readRecords(drive, reply, ctrl, pd)) {
        return reply.status();
    }
    // 3.
    json::Object value = descriptorHead(drive);
    json::Object properties = operationProperties(JsonConstants::TYPE_CLEAR,
                                                  {JsonConstants::ACTION_START, JsonConstants::ACTION_STOP});
    // 4. The row: a running clear wins over an allowed start.
    RunRow row{JsonConstants::STATE_NOT_RUNNING, {false, false}, false};
    // If neither the clear bit nor kAllowPdClear is set, the default row stays: not running, and
    // neither START nor STOP allowed.
    if ((view(pd).get(drovex::pdinfo::kProgActive) & drovex::kPdProgClear) != 0) {
        // The flags read as START refused, STOP allowed. The last field is true in this row alone,
        // the one whose progress is asked for.
        row = {JsonConstants::STATE_ON_GOING, {false, true}, true};
    } else if (view(pd).flag(drovex::pdinfo::kAllowPdClear)) {
        row = {JsonConstants::STATE_NOT_RUNNING, {true, false}, false};
    }
    // 5. The progress of row 1.
    json::Object progress;
    if (!rowProgress(drive, reply, row, ctrl, model::getPDClearProgress, progress)) {
        return reply.status();
    }
    // 6.
    value[JsonConstants::PARAMETERS][JsonConstants::IS_DESTRUCTIVE] = json::Boolean(false);
    return answerRunDescriptor(reply, response, value, properties, row, drive.fullAccess, progress);
}

} // namespace physicaldisk

PhysicalDiskPlugin::Status PhysicalDiskPlugin::getPhysicalDiskClearOperation(const RequestTarget& params,
                                                                             const json::Object& request,
                                                                             json::Object& response)
{
    return answerDescriptorRequest(*this, *getHTTPCommand(), params, request, response,
                                   "plugins::PhysicalDiskPlugin::getPhysicalDiskClearOperation",
                                   &clearDescriptor);
}

// Opens the request and reads the drive, checks the body, chooses the command and sends it. A
// failed step returns before the next one, so no start or stop goes out until the checks have
// passed.
PhysicalDiskPlugin::Status PhysicalDiskPlugin::setPhysicalDiskClearOperation(const RequestTarget& params,
                                                                             const json::Object& request,
                                                                             json::Object& response)
{
    static const char* const name = "plugins::PhysicalDiskPlugin::setPhysicalDiskClearOperation";
    utils::formatted_log_t(utils::FUNCTION_ENTRY, name);
    support::Reply reply(response);
    return guardAll(reply, name, [&]() {
        // 1-3. The opening, the repository before the template values; 4. the
        // sequence number.
        DriveRequest drive;
        // The record filled by the opening is the same one handed to sendDriveCommand at the end;
        // the drive is not read again in between here.
        Bytes pd;
        if (!openDriveRecord(host(), *getHTTPCommand(), params, Opening::PostRepositoryFirst, reply, drive,
                             pd)) {
            return reply.status();
        }
        // The declared body, once the drive has answered for itself.
        if (!support::keepsDeclaredBody(params, *getHTTPCommand(), reply)) {
            return reply.status();
        }
        // 5, 6. The action; "parameters" of a START must be an object and
        // changes nothing that is sent.
        const std::string action = actionOf(request);
        // Only a START has its parameters checked here; a STOP goes straight to the choice of the
        // command.
        if (action == JsonConstants::ACTION_START &&
            support::strictObject(support::memberOf(request, JsonConstants::PARAMETERS)).refused()) {
            return reply.operationNotAllowed();
        }
        // Pairs each action text with a function of the command table. A text outside the two
        // listed gives null, which is refused below instead of being called.
        const DriveCommand command =
            commandOf(action, {{JsonConstants::ACTION_START, drive.table->startPDClear},
                               {JsonConstants::ACTION_STOP, drive.table->stopPDClear}});
        if (command == nullptr) {
            // 8.
            return reply.operationNotAllowed();
        }
        // 7.
        return sendDriveCommand(drive, reply, pd, command);
    });
}

} // namespace plugins
