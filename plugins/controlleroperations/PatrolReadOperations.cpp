// The patrol read of a controller: its descriptor (GET
// .../operations/PATROL-READ) and its actions (POST: START, STOP, PAUSE,
// RESUME and SCHEDULE, the last a read-modify-write of the patrol-read
// properties record in the form the controller announces).
#include "plugins/controlleroperations/ControllerOperationsPlugin.h"
#include "plugins/controlleroperations/NamedVirtualDrives.h"
#include "plugins/controlleroperations/ScheduleRequest.h"
#include "plugins/model/MaintenancePredicates.h"
#include "plugins/model/OperationDescriptor.h"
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

#include <algorithm>
#include <vector>

namespace plugins {

using namespace ctrlops;
using JC = constants::JsonConstants;
using Status = http::HTTPCommand::HTTPStatus_;

namespace {

const char* const BK_FAMILY = "BK";
const char* const STATE_ABORTED = "ABORTED";

// The values index the allowed flags of the descriptor, so their order must stay that of the
// action texts announced there: PAUSE is 2, and the third text is ACTION_PAUSE. Moving one without
// the other would attach a flag to the wrong action.
enum Action { START, STOP, PAUSE, RESUME, SCHEDULE, ACTION_COUNT };

// The patrol-read state code of PatrolReadStatus.
const char* patrolStateText(std::uint8_t code)
{
    // Two codes share the not-running text and two the paused text. A code that is not listed,
    // such as 7, gives NONE and no error, so the descriptor is still answered.
    switch (code) {
    case 0:
    case 1:
        return JC::STATE_NOT_RUNNING;
    case 255:
        return STATE_ABORTED;
    case 2:
        return JC::STATE_ON_GOING;
    case 3:
    case 4:
        return JC::STATE_PAUSED;
    default:
        return JC::NONE;
    }
}

// The properties record in the controller's form (slot 33 or 32); the status.
int readPatrolProperties(const FrameRequest& r, const ScheduleRecordForm& form,
                         std::vector<std::uint8_t>& record)
{
    // Sizes and zeroes the buffer, so a caller may pass an empty vector. The commands below get a
    // bare pointer without a length, so the size must be the one that belongs to the form.
    record.assign(form.size, 0);
    if (form.extended) {
        const int status = r.table->getPatrolReadPropertiesEXT(r.controllerId.value(), record.data(),
                                                               r.serverId.c_str(), r.sessionId.c_str());
        utils::formatted_log_t(utils::DEBUG, "getPatrolReadPropertiesEXT nRetVal:%1%") % status;
        return status;
    }
    const int status = r.table->getPatrolReadProperties(r.controllerId.value(), record.data(),
                                                        r.serverId.c_str(), r.sessionId.c_str());
    utils::formatted_log_t(utils::DEBUG, "getPatrolReadProperties nRetVal:%1%") % status;
    return status;
}

// Sends the whole record back. It must be the one readPatrolProperties filled with this same form:
// the form alone picks the command, and no length goes along that could show a mismatch.
int writePatrolProperties(const FrameRequest& r, const ScheduleRecordForm& form,
                          std::vector<std::uint8_t>& record)
{
    return form.extended ? r.table->setPatrolReadPropertiesEXT(r.controllerId.value(), record.data(),
                                                               r.serverId.c_str(), r.sessionId.c_str())
                         : r.table->setPatrolReadProperties(r.controllerId.value(), record.data(),
                                                            r.serverId.c_str(), r.sessionId.c_str());
}

// Shared by the START action and by a SCHEDULE that asks for a start once its record is written.
int startPatrolRead(const FrameRequest& r)
{
    return r.table->startPatrolReadOperation(r.controllerId.value(), r.serverId.c_str(), r.sessionId.c_str());
}

} // namespace

// Reads the controller info, the properties, the run state and the drive list in turn and fills
// the descriptor between them. The first of these commands that fails answers for the whole
// request, since the descriptor is handed over only on the last line.
Status ControllerOperationsPlugin::getControllerPatrolReadOperations(const RequestTarget& params,
                                                                     const json::Object& /*request*/,
                                                                     json::Object& response)
{
    static const FramePolicy policy = {
        "plugins::ControllerOperationsPlugin::getControllerPatrolReadOperations",
        {FrameCheck::Server, FrameCheck::Table, FrameCheck::Controller}};
    return frame(policy, params, response, [&](const FrameRequest& r, support::Reply& reply) {
        std::vector<std::uint8_t> info(drovex::ctrlinfo::kSize, 0);
        int status = r.table->getControllerInfo(r.controllerId.value(), info.data(), r.serverId.c_str(),
                                                r.sessionId.c_str());
        if (status != 0) {
            return r.commandFailure(reply, status);
        }
        const drovex::ConstRecord ctrlInfo(info.data(), info.size());
        const model::MaintenancePredicates facts(*r.table, r.controllerId, r.serverId, r.sessionId);
        // Counted once and used twice: for the refusal just below and for the allowed flags
        // further down, so both rest on the same number.
        const int online = facts.onlineDriveCount();
        std::string family;
        // All three must hold for a refusal: the family lookup succeeded, the family is not BK and
        // no drive is online. A BK controller with no drive online goes on and gets a descriptor
        // in which no action is allowed.
        if (facts.familyName(family) && family != BK_FAMILY && online == 0) {
            return reply.invalidUriParameterUnprocessable();
        }
        const ScheduleRecordForm form =
            patrolReadForm(ctrlInfo.flag(drovex::ctrlinfo::kAdapterOperations3SupportExtendedSchedules));
        std::vector<std::uint8_t> properties;
        // The descriptor takes nothing from this record. The read counts for its status: a
        // controller that cannot deliver its properties answers the command failure here.
        status = readPatrolProperties(r, form, properties);
        if (status != 0) {
            return r.commandFailure(reply, status);
        }

        json::Object descriptor = model::descriptorHead(r.requestUri, r.controllerUri(), JC::TYPE_CONTROLLER);
        json::Object props;
        props[JC::TYPE] = json::String(JC::TYPE_PATROL_READ);
        props[JC::SUB_TYPE] = json::String(JC::NONE);
        const json::Array actions = model::texts(
            {JC::ACTION_START, JC::ACTION_STOP, JC::ACTION_PAUSE, JC::ACTION_RESUME, JC::ACTION_SCHEDULE});
        props[JC::ACTION] = actions;
        std::vector<std::uint8_t> run(drovex::patrolreadstatus::kSize, 0);
        status = r.table->getControllerPatrolReadStatusInfo(r.controllerId.value(), run.data(),
                                                            r.serverId.c_str(), r.sessionId.c_str());
        if (status != 0) {
            return r.commandFailure(reply, status);
        }
        utils::formatted_log_t(utils::DEBUG, "bkPRStatus nRetVal:%1%") % status;

        // Bears on two values below: software RAID is never offered PAUSE, and its concurrency
        // limit is calculated differently.
        const bool softwareRaid =
            drovex::ctrlinfo::isSoftwareRaidProductName(ctrlInfo.text(drovex::ctrlinfo::kProductName));
        // One flag for each Action value. SCHEDULE starts as true because it does not depend on
        // the run state; only a count of zero online drives takes it away. Without full access the
        // other four stay false and the state stays NONE.
        std::vector<bool> allowed = {false, false, false, false, true};
        const char* state = JC::NONE;
        utils::formatted_log_t(utils::DEBUG, "nNumberOfOnlinePDs:%1%") % online;
        if (online == 0) {
            allowed[SCHEDULE] = false;
        } else if (r.fullAccess) {
            const auto code = static_cast<std::uint8_t>(
                drovex::ConstRecord(run.data(), run.size()).get(drovex::patrolreadstatus::kState));
            state = patrolStateText(code);
            // With full access, code 2 on a controller that is not software RAID gives false,
            // true, true, false, true: STOP, PAUSE and SCHEDULE. Code 3 gives STOP, RESUME and
            // SCHEDULE. A code that no branch takes leaves SCHEDULE alone.
            if (code == 0 || code == 1 || code == 255) {
                allowed[START] = true;
            } else if (code == 3 || code == 4) {
                allowed[RESUME] = allowed[STOP] = true;
            } else if (code == 2) {
                allowed[STOP] = true;
                allowed[PAUSE] = !softwareRaid;
            }
        }
        props[JC::STATE] = json::String(state);
        props[JC::IS_PROGRESS_AVAILABLE] = json::Boolean(facts.patrolReadRunning());
        props[JC::IS_ALLOWED] = model::flags(allowed);
        props[JC::IS_REBOOT_REQUIRED] = model::notRebootRequired(actions);

        json::Object parameters;
        parameters[JC::ALLOWED_MODE] = model::texts({JC::DISABLED_U, JC::AUTO, JC::MANUAL});
        const double maxDrives = static_cast<double>(ctrlInfo.get(drovex::ctrlinfo::kMaxPds));
        // Software RAID announces the controller's full drive maximum, the others one less: a
        // maximum of 64 is shown as 64 or as 63.
        parameters[JC::MAX_CONCURRENCY] = json::Number(softwareRaid ? maxDrives : maxDrives - 1);
        std::vector<std::uint8_t> ldList(drovex::ldlist::kSize, 0);
        status = r.table->getLogicalDriveList(r.controllerId.value(), ldList.data(), r.serverId.c_str(),
                                              r.sessionId.c_str());
        if (status != 0) {
            return r.commandFailure(reply, status);
        }
        json::Array virtualDrives;
        // A result other than 0 is only logged, and the descriptor goes out all the same. What
        // counts afterwards is whether the array holds a drive.
        if (facts.patrolReadDrives(ldList, r.controllerUri(), virtualDrives) != 0) {
            utils::formatted_log_t(utils::DEBUG, "allowedVdsList returned other than 1");
        }
        parameters[JC::ALLOWED_INTERVAL] =
            model::texts({JC::HOURLY, JC::DAILY, JC::WEEKLY, JC::MONTHLY, JC::CONTINUOUSLY});
        parameters[JC::SUPRT_SSD_PR] =
            json::Boolean(ctrlInfo.flag(drovex::ctrlinfo::kAdapterOperations2SupportSSDPatrolRead));
        if (!virtualDrives.Empty()) {
            parameters[JC::VIRTUAL_DRIVE_S] = virtualDrives;
        }
        descriptor[JC::PROPERTIES] = props;
        // SCHEDULE is true whenever the online count is not 0, so this comes down to whether a
        // drive is online. The parameters go out only if, besides that, at least one virtual drive
        // was listed; otherwise the descriptor carries its properties alone.
        const bool anyAllowed = std::find(allowed.begin(), allowed.end(), true) != allowed.end();
        if (anyAllowed && !virtualDrives.Empty()) {
            descriptor[JC::PARAMETERS] = parameters;
        }
        return model::answerDescriptor(reply, response, descriptor);
    });
}

// The action text picks one command, whose status the common tail answers. SCHEDULE takes more
// steps: it reads the properties record, changes it in memory, checks the excluded drives and
// writes last, so a refusal on the way leaves the controller's schedule as it was.
Status ControllerOperationsPlugin::postControllerPatrolReadOperations(const RequestTarget& params,
                                                                      const json::Object& request,
                                                                      json::Object& response)
{
    static const FramePolicy policy = {
        "plugins::ControllerOperationsPlugin::postControllerPatrolReadOperations",
        {FrameCheck::Server, FrameCheck::Table, FrameCheck::Controller}};
    return frame(policy, params, response, [&](const FrameRequest& r, support::Reply& reply) {
        const model::MaintenancePredicates facts(*r.table, r.controllerId, r.serverId, r.sessionId);
        // Stricter than the descriptor: the family is not asked, so with no drive online every
        // action is refused, on a BK controller too.
        if (facts.onlineDriveCount() == 0) {
            return reply.invalidUriParameterUnprocessable();
        }
        const std::string action = support::textAt(request, JC::ACTION);
        int status = 0;
        // Only applyPatrolReadSchedule is given this to set, so it stays false for the other
        // actions and the second start below cannot follow a plain START.
        bool startAfterwards = false;
        if (action == JC::ACTION_START) {
            status = startPatrolRead(r);
        } else if (action == JC::ACTION_STOP) {
            status = r.table->stopPatrolReadOperation(r.controllerId.value(), r.serverId.c_str(),
                                                      r.sessionId.c_str());
        } else if (action == JC::ACTION_PAUSE) {
            status = r.table->suspendPatrolReadOperation(r.controllerId.value(), r.serverId.c_str(),
                                                         r.sessionId.c_str());
        } else if (action == JC::ACTION_RESUME) {
            status = r.table->resumePatrolReadOperation(r.controllerId.value(), r.serverId.c_str(),
                                                        r.sessionId.c_str());
        } else if (action == JC::ACTION_SCHEDULE) {
            std::vector<std::uint8_t> info(drovex::ctrlinfo::kSize, 0);
            // The info has to come first: its extended-schedules flag decides the form, and the
            // form decides the size of the properties record and the commands that read and write
            // it.
            status = r.table->getControllerInfo(r.controllerId.value(), info.data(), r.serverId.c_str(),
                                                r.sessionId.c_str());
            if (status != 0) {
                utils::formatted_log_t(utils::ERROR, "nRetVal:  %1% ") % status;
                return r.commandFailure(reply, status);
            }
            const ScheduleRecordForm form =
                patrolReadForm(drovex::ConstRecord(info.data(), info.size())
                                   .flag(drovex::ctrlinfo::kAdapterOperations3SupportExtendedSchedules));
            std::vector<std::uint8_t> record;
            // The present record is the base of the change, so whatever the schedule leaves alone
            // is written back with the value the controller had.
            status = readPatrolProperties(r, form, record);
            if (status != 0) {
                utils::formatted_log_t(utils::ERROR, "nRetVal:  %1% ") % status;
                return r.commandFailure(reply, status);
            }
            const json::Object* parameters = json::find<json::Object>(request, JC::PARAMETERS);
            // The null test must stand first, as the call dereferences parameters. Past this point
            // the pointer is known to be set, and reading the exclusions below relies on that.
            if (parameters == nullptr ||
                !applyPatrolReadSchedule(*parameters, {r.serverId, r.controllerId.value()}, form, record,
                                         startAfterwards)) {
                return reply.invalidUriParameter();
            }
            // The exclusions name virtual drives the controller has.
            std::vector<std::uint8_t> excluded;
            virtualDriveTargetIds(support::arrayAt(*parameters, JC::EXCLUDE_VIRTUAL_DRIVES),
                                  {r.serverId, r.controllerId.value()}, excluded);
            // The record has already been changed, but only in memory, so a drive the controller
            // lacks still stops the request before the write. The check has put its own answer on
            // the reply, which is why the status is returned as it stands. The member is named by
            // its path, the two names joined by a dot.
            if (!namesPresentVirtualDrives(r, excluded,
                                           std::string(JC::PARAMETERS) + "." + JC::EXCLUDE_VIRTUAL_DRIVES,
                                           &support::Reply::invalidUriParameter, reply)) {
                return reply.status();
            }
            status = writePatrolProperties(r, form, record);
        } else {
            // Must return here: no command was sent and status is still 0, so falling through to
            // the tail would answer success.
            return reply.invalidUriParameter();
        }
        // The start follows only a write that succeeded, and its status then replaces the write's.
        // If the start fails, the request answers a command failure although the new schedule has
        // already been written.
        if (status == 0 && startAfterwards) {
            status = startPatrolRead(r);
        }
        if (status != 0) {
            return r.commandFailure(reply, status);
        }
        return reply.success();
    });
}

} // namespace plugins
