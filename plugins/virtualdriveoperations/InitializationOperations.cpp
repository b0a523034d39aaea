// INITIALIZATION and BACKGROUND-CONSISTENCY-CHECK (the background
// initialization): which actions the virtual drive offers, how far a running
// one has come, and running them. Both stop, pause and resume alike.
#include "plugins/virtualdriveoperations/VirtualDriveDescriptors.h"
#include "plugins/virtualdriveoperations/VirtualDriveOperationsPlugin.h"

#include "plugins/model/OperationDescriptor.h"
#include "plugins/support/BodyContract.h"
#include "plugins/support/MemberReads.h"
#include "plugins/virtualdriveoperations/InitializationSteps.h"
#include "plugins/virtualdriveoperations/OperationRules.h"
#include "plugins/virtualdriveoperations/RequestBody.h"
#include "plugins/virtualdriveoperations/VirtualDriveDescriptor.h"
#include "plugins/virtualdriveoperations/VirtualDrivePredicates.h"
#include "plugins/virtualdriveoperations/VirtualDriveProgress.h"

#include "common/JsonConstants.h"
#include "controllerlib/CommandHelperInfo.h"
#include "controllerlib/RecordAccess.h"
#include "controllerlib/records/LogicalDrive.h"
#include "utils/Logger.h"
#include "json/Elements.h"

#include <vector>

namespace plugins {

using JC = constants::JsonConstants;
using vdops::FramePolicy;
using vdops::VirtualDriveRequest;
using Status = http::HTTPCommand::HTTPStatus_;
namespace ld = drovex::ldinfo;

namespace {

const char* const INITIALIZATION = "INITIALIZATION";
// Goes out in the descriptor as the operation's name, so clients see the consistency-check wording
// although the code around it speaks of background initialization.
const char* const BACKGROUND_INITIALIZATION = "BACKGROUND-CONSISTENCY-CHECK";
// Serves twice: as an action the INITIALIZATION descriptor lists and as the text its POST compares
// with, so both sides change together.
const char* const FAST = "FAST";
// START sends 1 and FAST sends 0; the two actions share one start command and differ only in this
// argument.
constexpr std::uint8_t FULL_INITIALIZATION = 1;
constexpr std::uint8_t FAST_INITIALIZATION = 0;

// The records both descriptors and both POSTs read first: CtrlInfo (for its
// point-in-time flag) and LDInfo. False once answered.
bool readRecords(const VirtualDriveRequest& r, support::Reply& reply, bool& pointInTime,
                 std::vector<std::uint8_t>& ldInfo)
{
    // One status variable carries both reads: LDInfo is read only if the first read returned 0, so
    // the status reported is that of the first read that failed. Neither output should be used
    // after a false return.
    int status = vdops::readPointInTime(r, pointInTime);
    if (status == 0) {
        status = vdops::readLdInfo(r, ldInfo);
    }
    if (status != 0) {
        r.commandFailure(reply, status);
        return false;
    }
    return true;
}

void logInitializationBits(const drovex::ConstRecord& record)
{
    utils::formatted_log_t(utils::DEBUG, "ldInfo.allowedOps.startFGI:%1%") % record.get(ld::kAllowStartFgi);
    utils::formatted_log_t(utils::DEBUG, "ldInfo.allowedOps.fullFGDisallow:%1%") %
        record.get(ld::kFullFgiDisallowed);
}

// STOP (of the background initialization when one runs or is paused, else
// of the initialization), PAUSE and RESUME; any other action sends nothing.
// The actions stopPauseOrResume sends a command for.
bool stopsPausesOrResumes(const std::string& action)
{
    // This list must match the branches of stopPauseOrResume. An action added here but not there
    // would fall through to its final return 0, and the POSTs would report success although no
    // command was sent.
    return action == JC::ACTION_STOP || action == JC::ACTION_PAUSE || action == JC::ACTION_RESUME;
}

// Returns the status of the one command it sends and leaves the answer to the caller. Callers
// check the action with stopsPausesOrResumes first, because a 0 from here cannot tell a command
// that succeeded from an action that matched no branch.
int stopPauseOrResume(const VirtualDriveRequest& r, const std::string& action,
                      const std::vector<std::uint8_t>& ldInfo)
{
    const drovex::ConstRecord record(ldInfo.data(), ldInfo.size());
    // The sequence comes from the LDInfo record read in the same request and goes with each of the
    // commands below, so the caller has to pass a record that was read successfully.
    const std::uint16_t sequence = vdops::sequenceOf(ldInfo);
    const auto& t = r.table();
    if (action == JC::ACTION_STOP) {
        // Active and paused bits are combined because a paused run still has to be stoppable. With
        // kOpBgi clear in kProgActive but set in kProgPause, the combined value keeps the bit and
        // the consistency-check stop is sent; with it clear in both, the initialization stop is
        // sent. The record decides this, not the route the request came by.
        const bool background =
            ((record.get(ld::kProgActive) | record.get(ld::kProgPause)) & ld::kOpBgi) != 0;
        return background ? t.stopLogicalDriveConsistencyCheck(r.controllerId.value(), r.targetId.value(),
                                                               sequence, r.server(), r.session())
                          : t.stopLogicalDriveInitialization(r.controllerId.value(), r.targetId.value(),
                                                             sequence, r.server(), r.session());
    }
    // Pause and resume, unlike stop, do not look at the progress bits: both operations send the
    // consistency-check commands.
    if (action == JC::ACTION_PAUSE) {
        return t.pauseLogicalDriveConsistencyCheck(r.controllerId.value(), r.targetId.value(), sequence,
                                                   r.server(), r.session());
    }
    if (action == JC::ACTION_RESUME) {
        return t.resumeLogicalDriveConsistencyCheck(r.controllerId.value(), r.targetId.value(), sequence,
                                                    r.server(), r.session());
    }
    return 0;
}

// "isProgressAvailable", "state" and "progress" of the operation of `bit`.
void addRunningState(json::Object& properties, const drovex::ConstRecord& record, std::uint32_t bit,
                     bool pointInTime)
{
    // A paused operation counts as available too, so its progress stays visible while it waits.
    // Masking with the bit keeps the two operations apart: if only kOpBgi is set, a call with
    // kOpInit yields false.
    const bool available = ((record.get(ld::kProgActive) | record.get(ld::kProgPause)) & bit) != 0;
    properties[JC::IS_PROGRESS_AVAILABLE] = json::Boolean(available);
    properties[JC::STATE] = json::String(vdops::runningState(record, bit));
    // The progress member is left out altogether when nothing is running or paused, so its
    // presence follows isProgressAvailable. The last argument tells initializationProgress whether
    // the background operation is the one described.
    if (available) {
        json::Object progress;
        vdops::initializationProgress(progress, record, pointInTime, bit == ld::kOpBgi);
        properties[JC::PROGRESS] = progress;
    }
}

} // namespace

namespace vdops {

Status initializationDescriptor(const VirtualDriveRequest& r, support::Reply& reply, json::Object& response)
{
    bool pointInTime = false;
    std::vector<std::uint8_t> ldInfo;
    if (!readRecords(r, reply, pointInTime, ldInfo)) {
        return reply.status();
    }
    const drovex::ConstRecord record(ldInfo.data(), ldInfo.size());
    logInitializationBits(record);
    json::Object parameters;
    parameters[JC::IS_DESTRUCTIVE] = json::Boolean(false);
    // "value" stands before "status" in this answer.
    response[JC::VALUE] = json::Object();
    json::Object descriptor = vdops::descriptorHead(r.target.uri, INITIALIZATION);
    // The flags from initializationAllowed have to come in the order of this action list: START,
    // STOP, FAST, RESUME, PAUSE. Moving or adding an action here means changing that function's
    // result in step.
    json::Object properties = vdops::propertiesHead(
        INITIALIZATION, {JC::ACTION_START, JC::ACTION_STOP, FAST, JC::ACTION_RESUME, JC::ACTION_PAUSE},
        vdops::initializationAllowed(record, r.fullAccess, vdops::controllerFacts(r)));
    addRunningState(properties, record, ld::kOpInit, pointInTime);
    descriptor[JC::PROPERTIES] = properties;
    descriptor[JC::PARAMETERS] = parameters;
    return model::answerDescriptor(reply, response, descriptor);
}

} // namespace vdops

Status VirtualDriveOperationsPlugin::getVirtualDriveInitOp(const RequestTarget& params,
                                                           const json::Object& /*request*/,
                                                           json::Object& response)
{
    static const FramePolicy policy = {"plugins::VirtualDriveOperationsPlugin::getVirtualDriveInitOp"};
    return frame(policy, params, response, [&](const VirtualDriveRequest& r, support::Reply& reply) {
        return vdops::initializationDescriptor(r, reply, response);
    });
}

namespace vdops {

Status initialization(const VirtualDriveRequest& r, support::Reply& reply, const json::Object& request,
                      const RequestTarget& params, const http::HTTPCommand& command)
{
    bool pointInTime = false;
    std::vector<std::uint8_t> ldInfo;
    // A failed read of either record ends the request here, before the body is checked and before
    // a command can change the drive.
    if (!readRecords(r, reply, pointInTime, ldInfo)) {
        return reply.status();
    }
    // The declared body, once the virtual drive has answered for itself.
    if (!support::keepsDeclaredBody(params, command, reply)) {
        return reply.status();
    }
    const std::string action = support::textAt(request, JC::ACTION);
    int status = 0;
    if (action == JC::ACTION_START || action == FAST) {
        // Both kinds of start pass this check, while stopping, pausing and resuming do not. The
        // request is looked at for a confirmation only if the drive holds the operating system;
        // any other drive starts without one.
        if (vdops::holdsOperatingSystem(r) && !vdops::destructiveConfirmed(request)) {
            return reply.osVirtualDriveNotConfirmed("Initialization cannot be performed");
        }
        status = r.table().startLogicalDriveInitialization(
            r.controllerId.value(), r.targetId.value(), vdops::sequenceOf(ldInfo),
            action == FAST ? FAST_INITIALIZATION : FULL_INITIALIZATION, r.server(), r.session());
    } else if (stopsPausesOrResumes(action)) {
        status = stopPauseOrResume(r, action, ldInfo);
    } else {
        // An action the operation does not offer changes nothing and says so.
        return reply.invalidInput();
    }
    // The start and the stop, pause and resume branches meet here with their command's status: 0
    // becomes success, anything else a command failure.
    return status != 0 ? r.commandFailure(reply, status) : reply.success();
}

} // namespace vdops

Status VirtualDriveOperationsPlugin::setVirtualDriveInitOp(const RequestTarget& params,
                                                           const json::Object& request,
                                                           json::Object& response)
{
    static const FramePolicy policy = {"plugins::VirtualDriveOperationsPlugin::setVirtualDriveInitOp"};
    return frame(policy, params, response, [&](const VirtualDriveRequest& r, support::Reply& reply) {
        // The steps live in a free function, not in this lambda, so that they can also be run
        // without this route; the command object is therefore passed in as an argument.
        return vdops::initialization(r, reply, request, params, *getHTTPCommand());
    });
}

namespace vdops {

Status backgroundInitializationDescriptor(const VirtualDriveRequest& r, support::Reply& reply,
                                          json::Object& response)
{
    bool pointInTime = false;
    std::vector<std::uint8_t> ldInfo;
    if (!readRecords(r, reply, pointInTime, ldInfo)) {
        return reply.status();
    }
    const drovex::ConstRecord record(ldInfo.data(), ldInfo.size());
    logInitializationBits(record);
    json::Object descriptor = vdops::descriptorHead(r.target.uri, BACKGROUND_INITIALIZATION);
    // The same pairing by position as for INITIALIZATION, but with four actions: FAST has no place
    // here, so backgroundInitializationAllowed has to yield its flags as START, STOP, RESUME,
    // PAUSE.
    json::Object properties = vdops::propertiesHead(
        BACKGROUND_INITIALIZATION, {JC::ACTION_START, JC::ACTION_STOP, JC::ACTION_RESUME, JC::ACTION_PAUSE},
        vdops::backgroundInitializationAllowed(record, r.fullAccess, vdops::controllerFacts(r)));
    addRunningState(properties, record, ld::kOpBgi, pointInTime);
    descriptor[JC::PROPERTIES] = properties;
    return model::answerDescriptor(reply, response, descriptor);
}

} // namespace vdops

Status VirtualDriveOperationsPlugin::getVirtualDriveBGInitOp(const RequestTarget& params,
                                                             const json::Object& /*request*/,
                                                             json::Object& response)
{
    // Unlike the INITIALIZATION routes, which leave this setting at its default, both background
    // routes name the answer for a bad identifier explicitly. Keep GET and POST alike when
    // changing it.
    static const FramePolicy policy = {"plugins::VirtualDriveOperationsPlugin::getVirtualDriveBGInitOp",
                                       vdops::BadIdentifier::INVALID_URI_PARAMETER};
    return frame(policy, params, response, [&](const VirtualDriveRequest& r, support::Reply& reply) {
        return vdops::backgroundInitializationDescriptor(r, reply, response);
    });
}

Status VirtualDriveOperationsPlugin::setVirtualDriveBGInitOp(const RequestTarget& params,
                                                             const json::Object& request,
                                                             json::Object& response)
{
    static const FramePolicy policy = {"plugins::VirtualDriveOperationsPlugin::setVirtualDriveBGInitOp",
                                       vdops::BadIdentifier::INVALID_URI_PARAMETER};
    return frame(policy, params, response, [&](const VirtualDriveRequest& r, support::Reply& reply) {
        bool pointInTime = false;
        std::vector<std::uint8_t> ldInfo;
        if (!readRecords(r, reply, pointInTime, ldInfo)) {
            return reply.status();
        }
        // The declared body, once the virtual drive has answered for itself.
        if (!support::keepsDeclaredBody(params, *getHTTPCommand(), reply)) {
            return reply.status();
        }
        const std::string action = support::textAt(request, JC::ACTION);
        // The action is checked before anything is sent, since an unknown one would come back from
        // stopPauseOrResume as 0 and be answered as success.
        if (!stopsPausesOrResumes(action)) {
            // An action the operation does not offer changes nothing and says so.
            return reply.invalidInput();
        }
        const int status = stopPauseOrResume(r, action, ldInfo);
        return status != 0 ? r.commandFailure(reply, status) : reply.success();
    });
}

} // namespace plugins
