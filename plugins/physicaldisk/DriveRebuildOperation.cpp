// The REBUILD operation of a drive (start, stop, pause, resume) and the
// PATROL-READ descriptor (state and progress only: patrol read runs for the
// whole controller).
#include "plugins/model/ControllerKind.h"
#include "plugins/model/DriveProgress.h"
#include "plugins/physicaldisk/DriveDescriptors.h"
#include "plugins/physicaldisk/DriveOperation.h"
#include "plugins/physicaldisk/PhysicalDiskPlugin.h"
#include "plugins/support/BodyContract.h"

#include "common/JsonConstants.h"
#include "controllerlib/CommandHelperInfo.h"
#include "controllerlib/records/CtrlInfoFields.h"
#include "controllerlib/records/PhysicalDrive.h"
#include "controllerlib/records/WholeRecords.h"
#include "utils/Logger.h"

namespace plugins {

using constants::JsonConstants;
using namespace physicaldisk;

namespace {

// Only patrolReadDescriptor compares against this; the rebuild row does not depend on the
// generation.
const char* const BK_GENERATION = "BK";

// Picks the drive's rebuild row; the first matching test wins, so their order matters. The four
// flags stand for start, stop, pause and resume, and the last value is true only in the ongoing
// rows. The GET descriptor and the POST handler both use this function, so what is offered and
// what is accepted follow the same rule.
RunRow rebuildRow(const drovex::ConstRecord& pd, const drovex::ConstRecord& ctrl)
{
    using namespace drovex::pdinfo;
    const bool stop = pd.flag(kAllowStopRebuild);
    // The active field is a bit mask shared by several background operations, so only the rebuild
    // bit is tested.
    const bool running = (pd.get(kProgActive) & drovex::kPdProgRebuild) != 0;
    utils::formatted_log_t(utils::DEBUG, "progInfo.pause.rbld:%1%") %
        ((pd.get(kProgPause) & drovex::kPdProgRebuild) != 0);
    // A rebuild that may be both stopped and suspended is taken as running, without looking at the
    // active bit. With stop and suspend set, the row is ongoing with {false, true, true, false},
    // even if the resume flag is set as well.
    if (stop && pd.flag(kAllowSuspendRebuild)) {
        return {JsonConstants::STATE_ON_GOING, {false, true, true, false}, true};
    }
    // Without suspend and resume support on the controller, the active bit alone shows a running
    // rebuild. Pause and resume stay false, and stop follows the drive's own flag: active with
    // stop clear gives an ongoing row with no action allowed.
    if (running && !ctrl.flag(drovex::ctrlinfo::kAdapterOperations2SupportSuspendResumeBGops)) {
        return {JsonConstants::STATE_ON_GOING, {false, stop, false, false}, true};
    }
    // Reached only when suspend is not allowed, so stop together with resume marks a paused
    // rebuild, which may be stopped or resumed.
    if (stop && pd.flag(kAllowResumeRebuild)) {
        return {JsonConstants::STATE_PAUSED, {false, true, false, true}, false};
    }
    if (pd.flag(kAllowStartRebuild)) {
        return {JsonConstants::STATE_NOT_RUNNING, {true, false, false, false}, false};
    }
    // No start permission either: the drive reports not running and every action is refused.
    return {JsonConstants::STATE_NOT_RUNNING, {false, false, false, false}, false};
}

} // namespace

namespace physicaldisk {

support::Reply::Status rebuildDescriptor(const BasePlugin& /*plugin*/, const DriveRequest& drive,
                                         const json::Object& /*request*/, support::Reply& reply,
                                         json::Object& response)
{
    // 1. The controller and the drive records.
    Bytes ctrl;
    Bytes pd;
    // On failure the helper has already put the answer in `reply`, so its status is passed on and
    // no descriptor is written.
    if (!readRecords(drive, reply, ctrl, pd)) {
        return reply.status();
    }
    // 2.
    json::Object value = descriptorHead(drive);
    json::Object properties = operationProperties(JsonConstants::TYPE_REBUILD, fourActions());
    // 3. The row; 4. its progress.
    const RunRow row = rebuildRow(view(pd), view(ctrl));
    json::Object progress;
    // The progress is worked out before the answer is written, so a failed progress read ends the
    // request with its own status instead of a partial descriptor.
    if (!rowProgress(drive, reply, row, ctrl, model::getPDRebuildProgress, progress)) {
        return reply.status();
    }
    // 5.
    return answerRunDescriptor(reply, response, value, properties, row, drive.fullAccess, progress);
}

} // namespace physicaldisk

PhysicalDiskPlugin::Status PhysicalDiskPlugin::getPhysicalDiskRebuildOperation(const RequestTarget& params,
                                                                               const json::Object& request,
                                                                               json::Object& response)
{
    return answerDescriptorRequest(*this, *getHTTPCommand(), params, request, response,
                                   "plugins::PhysicalDiskPlugin::getPhysicalDiskRebuildOperation",
                                   &rebuildDescriptor);
}

namespace physicaldisk {

// Combines the controller-wide patrol-read state with this drive's own progress bits. The four
// actions are still listed in the properties, but every row carries four false flags.
support::Reply::Status patrolReadDescriptor(const BasePlugin& /*plugin*/, const DriveRequest& drive,
                                            const json::Object& /*request*/, support::Reply& reply,
                                            json::Object& response)
{
    // 1. The records.
    Bytes ctrl;
    Bytes pd;
    if (!readRecords(drive, reply, ctrl, pd)) {
        return reply.status();
    }
    json::Object value = descriptorHead(drive);
    json::Object properties = operationProperties(JsonConstants::TYPE_PATROL_READ, fourActions());
    // 2. The patrol-read status, read only on a "BK" controller.
    Bytes status(drovex::patrolreadstatus::kSize, 0);
    std::string generation;
    // A generation that cannot be read, or is not "BK", skips the status read and is no error; the
    // zero-filled buffer is then what the state is taken from below. Only a failed status read on
    // a "BK" controller ends the request.
    if (readGeneration(drive, generation) && generation == BK_GENERATION &&
        !commandSucceeded(drive, reply,
                          drive.table->getControllerPatrolReadStatusInfo(drive.controllerId, status.data(),
                                                                         drive.serverId.c_str(),
                                                                         drive.session.c_str()))) {
        return reply.status();
    }
    // 3. The row; nothing is ever allowed per drive.
    const auto state = view(status).get(drovex::patrolreadstatus::kState);
    const auto active = view(pd).get(drovex::pdinfo::kProgActive);
    const auto paused = view(pd).get(drovex::pdinfo::kProgPause);
    // The default row, kept whenever the controller's state and the drive's bit do not agree.
    RunRow row{JsonConstants::STATE_NOT_RUNNING, {false, false, false, false}, false};
    // Both must hold: with patrol read active on the controller but this drive's bit clear, the
    // drive shows as not running.
    if (state == drovex::patrolreadstatus::kStateActive && (active & drovex::kPdProgPatrol) != 0) {
        row = {JsonConstants::STATE_ON_GOING, {false, false, false, false}, true};
    } else if (state == drovex::patrolreadstatus::kStatePaused && (paused & drovex::kPdProgPatrol) != 0) {
        row = {JsonConstants::STATE_PAUSED, {false, false, false, false}, false};
    }
    // 4. The progress of row 1.
    json::Object progress;
    if (!rowProgress(drive, reply, row, ctrl, model::getPDPatrolReadProgress, progress)) {
        return reply.status();
    }
    return answerRunDescriptor(reply, response, value, properties, row, drive.fullAccess, progress);
}

} // namespace physicaldisk

PhysicalDiskPlugin::Status PhysicalDiskPlugin::getPhysicalDiskPatrolReadOperation(const RequestTarget& params,
                                                                                  const json::Object& request,
                                                                                  json::Object& response)
{
    return answerDescriptorRequest(*this, *getHTTPCommand(), params, request, response,
                                   "plugins::PhysicalDiskPlugin::getPhysicalDiskPatrolReadOperation",
                                   &patrolReadDescriptor);
}

// Checks run from the drive to the body to the action to the drive's state, and the first failure
// answers; the command is sent only after all of them pass.
PhysicalDiskPlugin::Status PhysicalDiskPlugin::setPhysicalDiskRebuildOperation(const RequestTarget& params,
                                                                               const json::Object& request,
                                                                               json::Object& response)
{
    static const char* const name = "plugins::PhysicalDiskPlugin::setPhysicalDiskRebuildOperation";
    utils::formatted_log_t(utils::FUNCTION_ENTRY, name);
    support::Reply reply(response);
    return guardAll(reply, name, [&]() {
        // 1. The opening; 2. the sequence number.
        DriveRequest drive;
        Bytes pd;
        // Fills `pd`, which is used twice below: to judge the row and to send the command.
        if (!openDriveRecord(host(), *getHTTPCommand(), params, Opening::Post, reply, drive, pd)) {
            return reply.status();
        }
        // The declared body, once the drive has answered for itself.
        if (!support::keepsDeclaredBody(params, *getHTTPCommand(), reply)) {
            return reply.status();
        }
        // 3. The action's command; the controller decides whether it may run.
        const DriveCommand command =
            commandOf(actionOf(request), {{JsonConstants::ACTION_START, drive.table->startRebuild},
                                          {JsonConstants::ACTION_STOP, drive.table->stopRebuild},
                                          {JsonConstants::ACTION_PAUSE, drive.table->pauseRebuild},
                                          {JsonConstants::ACTION_RESUME, drive.table->resumeRebuild}});
        // A null command means the action is none of the four; it is refused before the controller
        // record is read.
        if (command == nullptr) {
            // 5.
            return reply.operationNotAllowed();
        }
        // An action the descriptor's row does not allow in the drive's state is not sent.
        Bytes ctrl;
        // The row needs the controller record for its suspend and resume support flag.
        if (!readController(drive, reply, ctrl)) {
            return reply.status();
        }
        // For a paused drive the row is {false, true, false, true}, so RESUME and STOP go through
        // while START and PAUSE are refused. The row rests on the drive record read at the
        // opening.
        if (!rowAllows(rebuildRow(view(pd), view(ctrl)), actionOf(request))) {
            utils::formatted_log_t(utils::ERROR, "REBUILD %1% is not allowed in the drive's state") %
                actionOf(request);
            return reply.stateDoesNotSupportOperationAt(drive.uri);
        }
        // 4.
        return sendDriveCommand(drive, reply, pd, command);
    });
}

} // namespace plugins
