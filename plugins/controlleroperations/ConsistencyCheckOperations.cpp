// The consistency-check schedule of a controller: its descriptor (GET
// .../operations/CONSISTENCY-CHECK) and its one action (POST SCHEDULE, a
// read-modify-write of the schedule record in the form the controller
// announces).
#include "plugins/controlleroperations/ControllerOperationsPlugin.h"
#include "plugins/controlleroperations/ScheduleRequest.h"
#include "plugins/model/MaintenancePredicates.h"
#include "plugins/model/OperationDescriptor.h"
#include "plugins/support/BodyContract.h"
#include "plugins/support/MemberReads.h"

#include "common/JsonConstants.h"
#include "controllerlib/CommandHelperInfo.h"
#include "controllerlib/RecordAccess.h"
#include "controllerlib/records/ControllerSettings.h"
#include "controllerlib/records/CtrlInfo.h"
#include "controllerlib/records/CtrlInfoProductNames.h"
#include "controllerlib/records/LogicalDrive.h"
#include "controllerlib/records/WholeRecords.h"
#include "utils/Logger.h"
#include "json/Elements.h"

#include <vector>

namespace plugins {

using namespace ctrlops;
using JC = constants::JsonConstants;
using Status = http::HTTPCommand::HTTPStatus_;

namespace {

const char* const STATE_ABORTED = "ABORTED";

// The consistency-check state code of CCScheduleStatus.
const char* checkStateText(std::uint8_t code)
{
    // The code is compared as an unsigned byte, so 255 is a state of its own; a code without a
    // case, such as 3, becomes NONE.
    switch (code) {
    case 0:
        return JC::STATE_NOT_RUNNING;
    case 255:
        return STATE_ABORTED;
    case 1:
        return JC::STATE_PAUSED;
    case 2:
        return JC::STATE_ON_GOING;
    default:
        return JC::NONE;
    }
}

// CtrlInfo, then the schedule record in the form it announces; the status
// of the first read that failed.
int readSchedule(const FrameRequest& r, std::vector<std::uint8_t>& info, ScheduleRecordForm& form,
                 std::vector<std::uint8_t>& record)
{
    // Controller info has to be read first, because one of its flags decides both the size of the
    // schedule record and the call that fills it. If this read fails, `form` and `record` are left
    // as the caller passed them.
    info.assign(drovex::ctrlinfo::kSize, 0);
    int status = r.table->getControllerInfo(r.controllerId.value(), info.data(), r.serverId.c_str(),
                                            r.sessionId.c_str());
    if (status != 0) {
        return status;
    }
    form = consistencyCheckForm(drovex::ConstRecord(info.data(), info.size())
                                    .flag(drovex::ctrlinfo::kAdapterOperations3SupportExtendedSchedules));
    // Sized by the form, so the buffer fits the call chosen below; the two forms must not be
    // mixed.
    record.assign(form.size, 0);
    return form.extended ? r.table->getCCSchedulePropertiesEXT(r.controllerId.value(), record.data(),
                                                               r.serverId.c_str(), r.sessionId.c_str())
                         : r.table->getCCScheduleProperties(r.controllerId.value(), record.data(),
                                                            r.serverId.c_str(), r.sessionId.c_str());
}

} // namespace

// Reads the schedule, the run state and the drive list, and offers SCHEDULE as the single action.
// Each failed read ends the request, so a descriptor goes out only when all of them have
// succeeded.
Status ControllerOperationsPlugin::getControllerConsistencyCheckOperations(const RequestTarget& params,
                                                                           const json::Object& /*request*/,
                                                                           json::Object& response)
{
    static const FramePolicy policy = {
        "plugins::ControllerOperationsPlugin::getControllerConsistencyCheckOperations",
        {FrameCheck::Server, FrameCheck::Table, FrameCheck::Controller}};
    return frame(policy, params, response, [&](const FrameRequest& r, support::Reply& reply) {
        std::vector<std::uint8_t> info;
        ScheduleRecordForm form{};
        std::vector<std::uint8_t> record;
        int status = readSchedule(r, info, form, record);
        if (status != 0) {
            return r.commandFailure(reply, status);
        }
        const drovex::ConstRecord ctrlInfo(info.data(), info.size());
        // Both record forms are read through the same field definitions, whichever call filled the
        // record.
        const drovex::ConstRecord schedule(record.data(), record.size());

        json::Object descriptor = model::descriptorHead(r.requestUri, r.controllerUri(), JC::TYPE_CONTROLLER);
        json::Object props;
        props[JC::TYPE] = json::String(JC::TYPE_CONSISTENCY_CHECK);
        props[JC::SUB_TYPE] = json::String(JC::NONE);
        const json::Array actions = model::texts({JC::ACTION_SCHEDULE});
        props[JC::ACTION] = actions;
        // The run state is stored in the patrol-read status layout, which supplies both the buffer
        // size and the position of the state field.
        std::vector<std::uint8_t> run(drovex::patrolreadstatus::kSize, 0);
        status = r.table->getCCScheduleStatus(r.controllerId.value(), run.data(), r.serverId.c_str(),
                                              r.sessionId.c_str());
        if (status != 0) {
            return r.commandFailure(reply, status);
        }
        utils::formatted_log_t(utils::DEBUG, "bkCCStatus nRetVal:%1%") % status;
        const model::MaintenancePredicates facts(*r.table, r.controllerId, r.serverId, r.sessionId);
        const int online = facts.onlineDriveCount();
        const auto code = static_cast<std::uint8_t>(
            drovex::ConstRecord(run.data(), run.size()).get(drovex::patrolreadstatus::kState));
        utils::formatted_log_t(utils::DEBUG, "bkCCStatus.state:%1%") % static_cast<int>(code);
        // The state is withheld as NONE when no drive is online or the caller lacks full access,
        // so even a running check (code 2) is then not shown.
        props[JC::STATE] = json::String(online != 0 && r.fullAccess ? checkStateText(code) : JC::NONE);
        utils::formatted_log_t(utils::DEBUG, "nNumberOfOnlinePDs:%1%") % online;
        utils::formatted_log_t(utils::DEBUG, "nCCOpMode:%1%") %
            static_cast<int>(schedule.get(drovex::ccscheduleprops::kMode));

        // All four conditions must hold: an online drive, full access, at least one virtual drive
        // that can be checked, and a controller that is not software RAID by product name.
        const bool allowed =
            online != 0 && r.fullAccess && facts.consistencyCheckDriveCount() > 0 &&
            !drovex::ctrlinfo::isSoftwareRaidProductName(ctrlInfo.text(drovex::ctrlinfo::kProductName));
        // Filled in whether or not scheduling is allowed and attached only at the end if it is, so
        // a failing drive list below fails the request in either case.
        json::Object parameters;
        parameters[JC::ALLOWED_MODE] = model::texts({JC::DISABLED_U, JC::AUTO});
        // Comes from the schedule record just read, so it shows the value held there now and not a
        // fixed limit.
        parameters[JC::MAX_CONCURRENCY] =
            json::Number(static_cast<double>(schedule.get(drovex::ccscheduleprops::kMaxConcurrentDrives)));
        parameters[JC::ALLOWED_INTERVAL] =
            model::texts({JC::HOURLY, JC::DAILY, JC::WEEKLY, JC::MONTHLY, JC::CONTINUOUSLY});
        std::vector<std::uint8_t> ldList(drovex::ldlist::kSize, 0);
        status = r.table->getLogicalDriveList(r.controllerId.value(), ldList.data(), r.serverId.c_str(),
                                              r.sessionId.c_str());
        if (status != 0) {
            return r.commandFailure(reply, status);
        }
        json::Array virtualDrives;
        // Fills `virtualDrives` in place from the list just read.
        facts.consistencyCheckDrives(ldList, r.controllerUri(), virtualDrives);
        // The member is left out when there is nothing to list, instead of being sent as an empty
        // array.
        if (!virtualDrives.Empty()) {
            parameters[JC::VIRTUAL_DRIVE_S] = virtualDrives;
        }
        props[JC::IS_PROGRESS_AVAILABLE] = json::Boolean(false);
        // One entry, matching the single action in `actions`.
        props[JC::IS_ALLOWED] = model::flags({allowed});
        props[JC::IS_REBOOT_REQUIRED] = model::notRebootRequired(actions);
        descriptor[JC::PROPERTIES] = props;
        if (allowed) {
            descriptor[JC::PARAMETERS] = parameters;
        }
        return model::answerDescriptor(reply, response, descriptor);
    });
}

// Changes the schedule by reading the whole record, editing it in memory and writing it back. The
// write is the last step, so each refusal before it leaves the controller's schedule untouched.
Status ControllerOperationsPlugin::postControllerConsistencyCheckOperations(const RequestTarget& params,
                                                                            const json::Object& request,
                                                                            json::Object& response)
{
    static const FramePolicy policy = {
        "plugins::ControllerOperationsPlugin::postControllerConsistencyCheckOperations",
        {FrameCheck::Server, FrameCheck::Table, FrameCheck::Controller}};
    return frame(policy, params, response, [&](const FrameRequest& r, support::Reply& reply) {
        const model::MaintenancePredicates facts(*r.table, r.controllerId, r.serverId, r.sessionId);
        // Asked before the body is looked at: with no drive to check, this answer wins even over a
        // malformed body.
        if (facts.consistencyCheckDriveCount() <= 0) {
            return reply.invalidUriParameterUnprocessable();
        }
        // The declared body, once the controller has answered for itself.
        if (!support::keepsDeclaredBody(params, *getHTTPCommand(), reply)) {
            // The failed check has already filled in the reply.
            return reply.status();
        }
        if (support::textAt(request, JC::ACTION) != JC::ACTION_SCHEDULE) {
            return reply.invalidUriParameter();
        }
        std::vector<std::uint8_t> info;
        ScheduleRecordForm form{};
        std::vector<std::uint8_t> record;
        // The current record is the base for the edit, so settings that the request does not touch
        // go back with the values they had. `form` is kept because the write needs it again.
        int status = readSchedule(r, info, form, record);
        if (status != 0) {
            return r.commandFailure(reply, status);
        }
        // A null result means there is no usable parameters object; the test for it must come
        // first, since the call after it dereferences the pointer.
        const json::Object* parameters = json::find<json::Object>(request, JC::PARAMETERS);
        if (parameters == nullptr ||
            !applyConsistencyCheckSchedule(*parameters, {r.serverId, r.controllerId.value()}, form, record)) {
            // The record may be partly edited at this point, but it is a local copy and is
            // dropped.
            return reply.invalidUriParameter();
        }
        // Must use the same form as the read: the record has the size and layout of that form, and
        // the other call would expect a different one.
        status = form.extended ? r.table->setCCSchedulePropertiesEXT(r.controllerId.value(), record.data(),
                                                                     r.serverId.c_str(), r.sessionId.c_str())
                               : r.table->setCCScheduleProperties(r.controllerId.value(), record.data(),
                                                                  r.serverId.c_str(), r.sessionId.c_str());
        if (status != 0) {
            return r.commandFailure(reply, status);
        }
        return reply.success();
    });
}

} // namespace plugins
