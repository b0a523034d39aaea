// CONSISTENCY-CHECK: which of start, stop, pause and resume the virtual drive
// offers, how far a running check has come, and running those actions.
#include "plugins/virtualdriveoperations/VirtualDriveDescriptors.h"
#include "plugins/virtualdriveoperations/VirtualDriveOperationsPlugin.h"

#include "plugins/model/OperationDescriptor.h"
#include "plugins/support/BodyContract.h"
#include "plugins/support/MemberReads.h"
#include "plugins/virtualdriveoperations/OperationRules.h"
#include "plugins/virtualdriveoperations/VirtualDriveDescriptor.h"
#include "plugins/virtualdriveoperations/VirtualDrivePredicates.h"
#include "plugins/virtualdriveoperations/VirtualDriveProgress.h"

#include "common/JsonConstants.h"
#include "controllerlib/CommandHelperInfo.h"
#include "controllerlib/RecordAccess.h"
#include "controllerlib/records/LogicalDrive.h"
#include "json/Elements.h"

#include <vector>

namespace plugins {

using JC = constants::JsonConstants;
using vdops::FramePolicy;
using vdops::VirtualDriveRequest;
using Status = http::HTTPCommand::HTTPStatus_;
namespace ld = drovex::ldinfo;

namespace {

const char* const CONSISTENCY_CHECK = "CONSISTENCY-CHECK";
// The element details of a refusal for the drive's state.
const char* const STATE_REFUSAL_DETAILS = "logicalDrive\\Operation : cc";

} // namespace

namespace vdops {

// Builds the answer from one reading of the drive's info record, so the offered actions, the state
// and the progress describe the same moment. A failed read ends in commandFailure before any part
// of the descriptor is made.
Status consistencyCheckDescriptor(const VirtualDriveRequest& r, support::Reply& reply, json::Object& response)
{
    // Read before the drive's record and needed only for the progress figures. Even so, a failure
    // here ends the request when no check is running.
    bool pointInTime = false;
    int status = vdops::readPointInTime(r, pointInTime);
    if (status != 0) {
        return r.commandFailure(reply, status);
    }
    std::vector<std::uint8_t> ldInfo;
    if ((status = vdops::readLdInfo(r, ldInfo)) != 0) {
        return r.commandFailure(reply, status);
    }
    // Reads straight from the bytes of `ldInfo`, which must neither be resized nor go away while
    // `record` is in use.
    const drovex::ConstRecord record(ldInfo.data(), ldInfo.size());
    // Only the kOpCc bit counts: another bit set in kProgActive does not make the consistency
    // check a running one.
    const bool running = (record.get(ld::kProgActive) & ld::kOpCc) != 0;
    json::Object descriptor = vdops::descriptorHead(r.target.uri, CONSISTENCY_CHECK);
    // The actions offered are worked out by consistencyCheckAllowed, while setCosistencyCheckOp
    // makes its own tests on the record. A change to the rules in one place has to be carried to
    // the other.
    json::Object properties = vdops::propertiesStart(
        CONSISTENCY_CHECK, {JC::ACTION_START, JC::ACTION_STOP, JC::ACTION_PAUSE, JC::ACTION_RESUME},
        vdops::consistencyCheckAllowed(record, r.fullAccess, vdops::controllerFacts(r)));
    // The same flag decides whether the progress object is added below, so a client that reads
    // true here also finds the object.
    properties[JC::IS_PROGRESS_AVAILABLE] = json::Boolean(running);
    properties[JC::STATE] = json::String(vdops::consistencyCheckState(record));
    if (running) {
        json::Object progress;
        vdops::consistencyCheckProgress(progress, record, pointInTime);
        properties[JC::PROGRESS] = progress;
    }
    properties[JC::IS_REBOOT_REQUIRED] = model::flags({false, false, false, false});
    descriptor[JC::PROPERTIES] = properties;
    return model::answerDescriptor(reply, response, descriptor);
}

} // namespace vdops

// The work is done in the function handed to `frame`, which supplies the opened request and the
// reply. The request body plays no part in reading the descriptor.
Status VirtualDriveOperationsPlugin::getCosistencyCheckOp(const RequestTarget& params,
                                                          const json::Object& /*request*/,
                                                          json::Object& response)
{
    static const FramePolicy policy = {"plugins::VirtualDriveOperationsPlugin::getCosistencyCheckOp"};
    return frame(policy, params, response, [&](const VirtualDriveRequest& r, support::Reply& reply) {
        return vdops::consistencyCheckDescriptor(r, reply, response);
    });
}

// Reads the drive's record afresh, tests the action against it and sends at most one command.
// Refusals return from inside their branch; a command that was sent leaves its status for the
// common answer at the end.
Status VirtualDriveOperationsPlugin::setCosistencyCheckOp(const RequestTarget& params,
                                                          const json::Object& request, json::Object& response)
{
    static const FramePolicy policy = {"plugins::VirtualDriveOperationsPlugin::setCosistencyCheckOp"};
    return frame(policy, params, response, [&](const VirtualDriveRequest& r, support::Reply& reply) {
        std::vector<std::uint8_t> ldInfo;
        int status = vdops::readLdInfo(r, ldInfo);
        if (status != 0) {
            return r.commandFailure(reply, status);
        }
        const drovex::ConstRecord record(ldInfo.data(), ldInfo.size());
        const bool running = (record.get(ld::kProgActive) & ld::kOpCc) != 0;
        // Pausing has a field of its own, separate from kProgActive, and the same bit is tested in
        // both. The actions below therefore look at `running`, at `paused` or at both.
        const bool paused = (record.get(ld::kProgPause) & ld::kOpCc) != 0;
        // Comes from the same bytes as the flags above, so the number sent with a command belongs
        // to the state the action was judged by. Reading the record again in between would break
        // that link.
        const std::uint16_t sequence = vdops::sequenceOf(ldInfo);
        // The declared body, once the virtual drive has answered for itself.
        if (!support::keepsDeclaredBody(params, *getHTTPCommand(), reply)) {
            return reply.status();
        }
        const std::string action = support::textAt(request, JC::ACTION);
        // Two kinds of refusal: this one when the progress of the check rules the action out, the
        // next when the record's allow field is 0.
        const auto refuseForState = [&]() {
            return reply.stateDoesNotSupportOperationServerError(STATE_REFUSAL_DETAILS);
        };
        const auto notAllowed = [&]() { return reply.invalidUriParameterUnprocessable(); };
        if (action == JC::ACTION_START) {
            // The state is tested before the allow field, so starting a check that already runs is
            // answered as a state refusal even when kAllowStartCc is 0.
            if (running) {
                return refuseForState();
            }
            if (record.get(ld::kAllowStartCc) == 0) {
                return notAllowed();
            }
            status = r.table().startLogicalDriveConsistencyCheck(r.controllerId.value(), r.targetId.value(),
                                                                 sequence, r.server(), r.session());
        } else if (action == JC::ACTION_STOP) {
            // A paused check can be stopped too: with `running` false and `paused` true the
            // request goes on, and only with both false is there nothing to stop.
            if (!running && !paused) {
                return refuseForState();
            }
            if (record.get(ld::kAllowStopCc) == 0) {
                return notAllowed();
            }
            status = r.table().stopLogicalDriveConsistencyCheck(r.controllerId.value(), r.targetId.value(),
                                                                sequence, r.server(), r.session());
        } else if (action == JC::ACTION_PAUSE) {
            // Pause and resume consult no allow field, unlike start and stop. If the command
            // itself is refused, its status reaches the client through commandFailure.
            if (paused) {
                return refuseForState();
            }
            status = r.table().pauseLogicalDriveConsistencyCheck(r.controllerId.value(), r.targetId.value(),
                                                                 sequence, r.server(), r.session());
        } else if (action == JC::ACTION_RESUME) {
            // The mirror of pause: resuming needs the pause bit set, whatever kProgActive says.
            if (!paused) {
                return refuseForState();
            }
            status = r.table().resumeLogicalDriveConsistencyCheck(r.controllerId.value(), r.targetId.value(),
                                                                  sequence, r.server(), r.session());
        } else {
            // An action the operation does not offer changes nothing and says so.
            return reply.invalidInput();
        }
        // Shared by the four actions. `status` was 0 after the record was read, so a value other
        // than 0 here can only come from the command just sent.
        return status != 0 ? r.commandFailure(reply, status) : reply.success();
    });
}

} // namespace plugins
