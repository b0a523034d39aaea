/*
 * Opens a drive request, reads its records through the controller's command table, and builds the
 * descriptors and command results that the operation handlers answer with. openDriveRequest fills
 * the DriveRequest that the other helpers take, so it has to succeed before any record is read or
 * command sent. The bool readers that take a Reply have already written the error answer when they
 * return false, and the caller then just returns reply.status(). When the request carries kept
 * records in `reads`, most reads are answered from those instead of calling the controller. A run
 * state travels as a RunRow, whose allowed flags pair by position with the action names.
 */
#include "plugins/physicaldisk/DriveOperation.h"

#include "plugins/model/ControllerKind.h"
#include "plugins/model/OpeningFrame.h"
#include "plugins/physicaldisk/DriveOperationReads.h"
#include "plugins/physicaldisk/ExposedDrive.h"
#include "plugins/support/CommandTable.h"
#include "plugins/support/MemberReads.h"
#include "plugins/support/RequestContext.h"

#include "common/JsonConstants.h"
#include "controllerlib/CommandHelperInfo.h"
#include "controllerlib/records/CtrlInfo.h"
#include "controllerlib/records/CtrlInfoFields.h"
#include "controllerlib/records/CtrlInfoProductNames.h"
#include "controllerlib/records/PhysicalDrive.h"
#include "utils/Logger.h"
#include "utils/Preferences.h"

#include <utility>
#include <vector>

namespace plugins {
namespace physicaldisk {

using constants::JsonConstants;
using HTTP = http::HTTPCommand;

namespace {

// The operations read the controller id as any number of 31 bits; the order
// of the opening's steps is the handler's (DriveOperation.h).
const model::OpeningPolicy& openingOf(Opening order)
{
    using Step = model::OpeningStep;
    // Everything but the step order is the same for both policies. They are function statics,
    // built on first use, so the returned reference stays valid for later requests.
    static const auto policy = [](std::vector<Step> steps) {
        model::OpeningPolicy opening;
        opening.steps = std::move(steps);
        opening.element = PathValue::PhysicalDevice;
        return opening;
    };
    static const model::OpeningPolicy tableFirst =
        policy({Step::Table, Step::Server, Step::Controller, Step::Element});
    static const model::OpeningPolicy tableAfterServer =
        policy({Step::Server, Step::Table, Step::Controller, Step::Element});
    // Get and Post share one order here; they differ only in the access check, which is not one of
    // these steps.
    return order == Opening::PostRepositoryFirst ? tableFirst : tableAfterServer;
}

// `kept` as a read into `bytes` would leave it: its status.
int copied(const model::KeptRecord& kept, Bytes& bytes)
{
    // The bytes are copied even for a failed status, so the caller must test the status before
    // using them.
    bytes = kept.bytes;
    return kept.status;
}

} // namespace

// Dereferences the table, so it may be called only once the opening has found one. Without kept
// records the memo pointer is null.
model::DriveContext DriveRequest::context() const
{
    return model::DriveContext{*table, ids::Controller(controllerId), serverId, session,
                               reads != nullptr ? &reads->records() : nullptr};
}

bool openDriveRequest(const PluginHost& host, const http::HTTPCommand& command, const RequestTarget& params,
                      Opening order, support::Reply& reply, DriveRequest& drive)
{
    drive.command = &command;
    drive.host = &host;
    // The access level, as the row decided it (the rows of the POSTs grant
    // full access only).
    drive.fullAccess = params.access().full;
    // The texts and the table are copied out whether or not the opening succeeds, but after a
    // failure they hold only what the steps reached. A caller that gets false must not use the
    // table or the ids.
    model::OpenedTarget opened;
    const bool opens = model::openTarget(command, params, openingOf(order), reply, opened);
    drive.uri = opened.uri;
    drive.session = opened.session;
    drive.serverId = opened.serverId;
    drive.controllerText = opened.controllerText;
    drive.deviceText = opened.elementText;
    // driveUri reads serverId and controllerText from `drive`, so this must come after both are
    // set.
    drive.deviceUri = driveUri(drive, drive.deviceText);
    drive.table = opened.table;
    if (!opens) {
        return false;
    }
    // The controller id is unwrapped only after a successful opening. The drive id fits its 16
    // bits because a larger one has already been answered with 404.
    drive.controllerId = opened.controllerId.value();
    drive.deviceId = static_cast<std::uint16_t>(opened.element.number());
    return true;
}

bool openDriveRecord(const PluginHost& host, const http::HTTPCommand& command, const RequestTarget& params,
                     Opening order, support::Reply& reply, DriveRequest& drive, Bytes& pdInfo)
{
    // The short circuit keeps the read from running on a request that did not open, where the
    // table may be missing.
    return openDriveRequest(host, command, params, order, reply, drive) && readDrive(drive, reply, pdInfo);
}

// Zero is the only success. Any other status is logged and answered here, so a caller must not
// write a second answer after false.
bool commandSucceeded(const DriveRequest& drive, support::Reply& reply, int status)
{
    if (status == 0) {
        return true;
    }
    utils::formatted_log_t(utils::ERROR, "nRetValue:  %1% ") % status;
    support::answerCommandFailure(reply, *drive.table, status, drive.uri);
    return false;
}

// Reads a drive other than the one the path names, so it always asks the controller, even when the
// request has kept records. A failure is an ordinary command failure, not a missing path element
// as in readDrive.
bool readDriveById(const DriveRequest& drive, std::uint16_t deviceId, support::Reply& reply, Bytes& pdInfo)
{
    pdInfo.assign(drovex::pdinfo::kSize, 0);
    return commandSucceeded(drive, reply,
                            drive.table->getPhysicalDeviceInfo(drive.controllerId, deviceId, pdInfo.data(),
                                                               drive.serverId.c_str(),
                                                               drive.session.c_str()));
}

bool readDrive(const DriveRequest& drive, support::Reply& reply, Bytes& pdInfo)
{
    int status = 0;
    if (drive.reads != nullptr) {
        status =
            copied(drive.reads->records().deviceInfo(drive.context(), ids::Device(drive.deviceId)), pdInfo);
    } else {
        // The command writes through a bare pointer, so the buffer must have the full record size
        // before the call; zeroes leave no bytes of an earlier record behind.
        pdInfo.assign(drovex::pdinfo::kSize, 0);
        status = drive.table->getPhysicalDeviceInfo(drive.controllerId, drive.deviceId, pdInfo.data(),
                                                    drive.serverId.c_str(), drive.session.c_str());
    }
    if (status == 0) {
        return true;
    }
    // The drive the path names: one the controller does not have is not there.
    utils::formatted_log_t(utils::ERROR, "nRetValue:  %1% ") % status;
    support::answerPathElementReadFailure(reply, *drive.table, status, drive.uri);
    return false;
}

// Here the controller is only the source of a record, so a failure gives the command-failure
// answer, unlike the path-element answer of readDrive.
bool readController(const DriveRequest& drive, support::Reply& reply, Bytes& ctrlInfo)
{
    if (drive.reads != nullptr) {
        return commandSucceeded(drive, reply,
                                copied(drive.reads->records().controllerInfo(drive.context()), ctrlInfo));
    }
    ctrlInfo.assign(drovex::ctrlinfo::kSize, 0);
    return commandSucceeded(drive, reply,
                            drive.table->getControllerInfo(drive.controllerId, ctrlInfo.data(),
                                                           drive.serverId.c_str(), drive.session.c_str()));
}

bool readProgress(const DriveRequest& drive, support::Reply& reply, Bytes& pdProgress)
{
    if (drive.reads != nullptr) {
        return commandSucceeded(drive, reply,
                                copied(drive.reads->progress(drive.context(), drive.deviceId), pdProgress));
    }
    pdProgress.assign(drovex::pdprogress::kSize, 0);
    return commandSucceeded(drive, reply,
                            drive.table->getPhysicalDeviceProgress(drive.controllerId, drive.deviceId,
                                                                   pdProgress.data(), drive.serverId.c_str(),
                                                                   drive.session.c_str()));
}

bool readRecords(const DriveRequest& drive, support::Reply& reply, Bytes& ctrlInfo, Bytes& pdInfo)
{
    // Controller first: if its read fails the drive is not read, and only one failure is answered.
    return readController(drive, reply, ctrlInfo) && readDrive(drive, reply, pdInfo);
}

// Takes no Reply and answers nothing on failure, so the caller decides whether a missing name
// matters; the locate descriptor goes on with an empty one.
bool readGeneration(const DriveRequest& drive, std::string& name)
{
    if (drive.reads != nullptr) {
        return drive.reads->records().generation(drive.context(), name);
    }
    return model::controllerGeneration(drive.context(), name);
}

bool softwareRaid(const DriveRequest& drive)
{
    if (drive.reads == nullptr) {
        return model::isSoftwareRaidController(drive.context());
    }
    const model::KeptRecord& ctrl = drive.reads->records().controllerInfo(drive.context());
    // The product name is looked at only in a record that was read successfully; a failed read
    // counts as not software RAID.
    return ctrl.status == 0 &&
           drovex::ctrlinfo::isSoftwareRaidProductName(view(ctrl.bytes).text(drovex::ctrlinfo::kProductName));
}

std::string driveUri(const DriveRequest& drive, const std::string& deviceText)
{
    return utils::Preferences::get_instance()->get_uri_prefix() + "/" + JsonConstants::SERVERS + "/" +
           drive.serverId + "/" + JsonConstants::CONTROLLERS + "/" + drive.controllerText + "/" +
           JsonConstants::PHYSICAL_DEVICES + "/" + deviceText;
}

json::Object descriptorHead(const DriveRequest& drive)
{
    json::Object value;
    value[JsonConstants::SELF][JsonConstants::URI] = json::String(drive.uri);
    value[JsonConstants::SELF][JsonConstants::TYPE] = json::String(JsonConstants::TYPE_OPERATION);
    value[JsonConstants::UPON][JsonConstants::URI] = json::String(drive.deviceUri);
    value[JsonConstants::UPON][JsonConstants::TYPE] = json::String(JsonConstants::TYPE_PHYSICALDEVICE);
    return value;
}

json::Object operationProperties(const char* type, const std::vector<const char*>& actions)
{
    json::Object properties;
    properties[JsonConstants::TYPE] = json::String(type);
    properties[JsonConstants::SUB_TYPE] = json::String(JsonConstants::NONE);
    json::Array names;
    for (const char* action : actions) {
        names.Insert(json::String(action));
    }
    properties[JsonConstants::ACTION] = names;
    return properties;
}

json::Array booleans(const std::vector<bool>& values)
{
    json::Array array;
    for (bool value : values) {
        array.Insert(json::Boolean(value));
    }
    return array;
}

support::Reply::Status answerDescriptor(support::Reply& reply, json::Object& response, json::Object& value)
{
    // The status is written first so that "value" follows it in the response. `value` is moved
    // from and must not be used by the caller afterwards.
    reply.success();
    response[JsonConstants::VALUE] = json::UnknownElement(std::move(value));
    return reply.status();
}

const std::vector<const char*>& fourActions()
{
    // The order is a contract: rowAllows and the "isAllowed" array match a row's flags to these
    // names by index, so reordering the list means reordering every RunRow.
    static const std::vector<const char*> actions = {JsonConstants::ACTION_START, JsonConstants::ACTION_STOP,
                                                     JsonConstants::ACTION_PAUSE,
                                                     JsonConstants::ACTION_RESUME};
    return actions;
}

void writeRunState(json::Object& properties, const RunRow& row, bool fullAccess, const json::Object* progress)
{
    // Works on a copy so the row stays unchanged. Without full access the flags become false but
    // keep their number, so {true, false, false, true} is written as four false values and still
    // lines up with "action".
    std::vector<bool> allowed = row.allowed;
    if (!fullAccess) {
        allowed.assign(allowed.size(), false);
    }
    properties[JsonConstants::STATE] = json::String(row.state);
    properties[JsonConstants::IS_PROGRESS_AVAILABLE] = json::Boolean(progress != nullptr);
    properties[JsonConstants::IS_ALLOWED] = booleans(allowed);
    properties[JsonConstants::IS_REBOOT_REQUIRED] = booleans(std::vector<bool>(allowed.size(), false));
    if (progress != nullptr) {
        properties[JsonConstants::PROGRESS] = *progress;
    }
}

// Unlike writeRunState it takes no access level: the caller must already have worked it into
// `allowed`. For {true, true}, "isRebootRequired" becomes [false, false].
void writeNoneState(json::Object& properties, const std::vector<bool>& allowed)
{
    properties[JsonConstants::IS_REBOOT_REQUIRED] = booleans(std::vector<bool>(allowed.size(), false));
    properties[JsonConstants::IS_PROGRESS_AVAILABLE] = json::Boolean(false);
    properties[JsonConstants::STATE] = json::String(JsonConstants::ACTION_NONE);
    properties[JsonConstants::IS_ALLOWED] = booleans(allowed);
}

bool rowProgress(const DriveRequest& drive, support::Reply& reply, const RunRow& row, const Bytes& ctrlInfo,
                 ProgressRoutine routine, json::Object& progress)
{
    // True here means nothing went wrong, not that progress was filled; `progress` is left as it
    // was.
    if (!row.progress) {
        return true;
    }
    Bytes record;
    if (!readProgress(drive, reply, record)) {
        return false;
    }
    // `ctrlInfo` must be a controller record already read successfully, since the point-in-time
    // flag tells the routine how to read the progress record.
    routine(progress, view(record),
            view(ctrlInfo).flag(drovex::ctrlinfo::kAdapterOperations2SupportPointInTimeProgress),
            model::localProgressClock());
    return true;
}

DriveCommand commandOf(const std::string& action,
                       const std::vector<std::pair<const char*, DriveCommand>>& commands)
{
    // Exact, case-sensitive match; the first pair wins. A null result must be refused by the
    // caller, because sendDriveCommand calls the pointer without testing it.
    for (const auto& command : commands) {
        if (action == command.first) {
            return command.second;
        }
    }
    return nullptr;
}

support::Reply::Status sendDriveCommand(const DriveRequest& drive, support::Reply& reply, const Bytes& pdInfo,
                                        DriveCommand command)
{
    // The sequence number comes from the record passed in, so `pdInfo` must be the record of this
    // same drive, read before the command.
    const auto sequence = static_cast<std::uint16_t>(view(pdInfo).get(drovex::pdinfo::kSequence));
    return answerResult(
        drive, reply,
        command(drive.controllerId, drive.deviceId, sequence, drive.serverId.c_str(), drive.session.c_str()));
}

support::Reply::Status answerResult(const DriveRequest& drive, support::Reply& reply, int result)
{
    if (!commandSucceeded(drive, reply, result)) {
        return reply.status();
    }
    return reply.success();
}

bool rowAllows(const RunRow& row, const std::string& action)
{
    const std::vector<const char*>& actions = fourActions();
    // The flag is found by the action's position: with {false, true, true, false}, "PAUSE" is
    // index 2 and allowed, "RESUME" is index 3 and refused. The second bound makes an action
    // beyond a shorter row refused instead of read past its end. The session's access level plays
    // no part here.
    for (std::size_t i = 0; i < actions.size() && i < row.allowed.size(); ++i) {
        if (action == actions[i]) {
            return row.allowed[i];
        }
    }
    return false;
}

support::Reply::Status answerRunDescriptor(support::Reply& reply, json::Object& response, json::Object& value,
                                           json::Object& properties, const RunRow& row, bool fullAccess,
                                           const json::Object& progress)
{
    // `progress` is passed on only for a row that shows it, so callers may hand in an empty object
    // for the other rows. `properties` and then `value` are moved from on the way out.
    writeRunState(properties, row, fullAccess, row.progress ? &progress : nullptr);
    value[JsonConstants::PROPERTIES] = json::UnknownElement(std::move(properties));
    return answerDescriptor(reply, response, value);
}

std::string actionOf(const json::Object& request)
{
    // Missing or no text: no action an operation offers, which each
    // operation refuses (400 {69637}).
    return support::textAt(request, JsonConstants::ACTION);
}

bool holdsPartitions(const DriveRequest& drive)
{
    // Both flags are filled by reference and either one is enough. The initialization handler
    // refuses a drive for which this is true unless the request confirms with its destructive
    // flag.
    bool marked = false;
    bool hasTable = false;
    checkEPDLDPartitions(*drive.table, drive.controllerId, drive.deviceId, drive.serverId, drive.session,
                         marked, hasTable);
    return marked || hasTable;
}

// Kept out of line so that the guardAll template in the header needs no logger include.
void logHandlerFailure(const char* handler, const char* what)
{
    utils::formatted_log_t(utils::ERROR, "%1% failed: %2%") % handler % what;
}

} // namespace physicaldisk
} // namespace plugins
