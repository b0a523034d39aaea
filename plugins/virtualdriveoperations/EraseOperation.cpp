// ERASE: whether an erase of the virtual drive may start or stop, how far a
// running one has come, and starting or stopping it.
#include "plugins/virtualdriveoperations/VirtualDriveDescriptors.h"
#include "plugins/virtualdriveoperations/VirtualDriveOperationsPlugin.h"

#include "plugins/model/OperationDescriptor.h"
#include "plugins/support/BodyContract.h"
#include "plugins/support/CommandTable.h"
#include "plugins/support/MemberReads.h"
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

namespace {

// The erase types; the value sent is the position. The descriptor offers
// the first three.
const char* const ERASE_TYPES[] = {"SIMPLE", "NORMAL", "THOROUGH", "SECURE"};
// Limits what the descriptor advertises, not what a start accepts: the lookup below searches the
// whole table, so "SECURE" is found at position 3 though it is not offered.
constexpr int OFFERED_ERASE_TYPES = 3;

// The position of `type` among the erase types, -1 for none.
int eraseTypeValue(const std::string& type)
{
    // The match is exact, case included: "NORMAL" gives 1 and "normal" gives -1. Since the
    // position is what the controller receives, new types belong at the end; one inserted earlier
    // would shift the values of those after it.
    for (int i = 0; i < static_cast<int>(sizeof(ERASE_TYPES) / sizeof(ERASE_TYPES[0])); ++i) {
        if (type == ERASE_TYPES[i]) {
            return i;
        }
    }
    return -1;
}

// Checks the whole request before it sends anything, so each early return leaves the drive as it
// was. The caller has already read the drive's record and checked the declared body.
Status startErase(const VirtualDriveRequest& r, support::Reply& reply, const json::Object& request)
{
    // "parameters" missing or no object, and an erase type missing, alike.
    const json::Object* parametersMember = json::find<json::Object>(request, JC::PARAMETERS);
    if (parametersMember == nullptr) {
        return reply.invalidUriParameter();
    }
    const json::Object& parameters = *parametersMember;
    // Looks only for the member's presence; whether its text names a known type is decided by the
    // lookup further down, with the same answer on failure.
    if (!support::memberOf(parameters, JC::ACTION_ERASE_TYPE)) {
        return reply.invalidUriParameter();
    }
    const bool deleteAfter = support::booleanAt(parameters, JC::DELETE_AFTER_ERASE);
    // The choice is logged only when the body carries it, so a log without this line means the
    // caller did not name it.
    if (support::memberOf(parameters, JC::DELETE_AFTER_ERASE)) {
        utils::formatted_log_t(utils::DEBUG, "Delete after erase is %1%") % (deleteAfter ? 1 : 0);
    }
    const int type = eraseTypeValue(support::textAt(parameters, JC::ACTION_ERASE_TYPE));
    // This has to come before the cast to one byte below, where -1 would turn into 255 and be sent
    // as a type.
    if (type < 0) {
        return reply.invalidUriParameter();
    }
    const bool destructive = support::booleanAt(parameters, JC::IS_DESTRUCTIVE);
    // An operating system drive is erased only with an explicit confirmation, for the same reason
    // as on deletion: the system on it would be lost.
    if (vdops::holdsOperatingSystem(r) && !destructive) {
        return reply.osVirtualDriveNotConfirmed("Erase cannot be performed");
    }
    // The type goes out as its table position and the follow-up deletion as 1 or 0: "THOROUGH"
    // with deletion sends 2 and 1.
    const int status = r.table().startLogicalDeviceErase(r.controllerId.value(), r.targetId.value(),
                                                         static_cast<std::uint8_t>(type), deleteAfter ? 1 : 0,
                                                         r.server(), r.session());
    return status != 0 ? r.commandFailure(reply, status) : reply.success();
}

} // namespace

namespace vdops {

// Reports on the erase without changing it. The running state, the allowed flags and the progress
// come from one record, so they describe the same moment.
Status eraseDescriptor(const VirtualDriveRequest& r, support::Reply& reply, json::Object& response)
{
    std::vector<std::uint8_t> ldInfo;
    int status = vdops::readLdInfo(r, ldInfo);
    if (status != 0) {
        return r.commandFailure(reply, status);
    }
    const drovex::ConstRecord record(ldInfo.data(), ldInfo.size());
    const bool running = (record.get(drovex::ldinfo::kProgActive) & drovex::ldinfo::kOpErase) != 0;
    bool pointInTime = false;
    // The second read happens only while an erase runs, because only the progress uses its result.
    // The && keeps the order: for an idle drive status stays 0 and no further command is sent.
    if (running && (status = vdops::readPointInTime(r, pointInTime)) != 0) {
        utils::formatted_log_t(utils::ERROR, "%1%") % support::errorText(r.table(), status);
        return r.commandFailure(reply, status);
    }
    json::Object descriptor = vdops::descriptorHead(r.target.uri, JC::TYPE_ERASE);
    json::Object parameters;
    parameters[JC::IS_DESTRUCTIVE] = json::Boolean(false);
    json::Array types;
    // Stops at the offered count rather than the table's end, which keeps the last type out of the
    // answer.
    for (int i = 0; i < OFFERED_ERASE_TYPES; ++i) {
        types.Insert(json::String(ERASE_TYPES[i]));
    }
    parameters[JC::ACTION_ERASE_TYPE] = types;
    descriptor[JC::PARAMETERS] = parameters;
    json::Object properties;
    properties[JC::TYPE] = json::String(JC::TYPE_ERASE);
    properties[JC::SUB_TYPE] = json::String(JC::NONE);
    // The actions, the reboot flags and the allowed flags are parallel lists: position 0 is START
    // and position 1 is STOP. Changing the order of one means changing all three.
    properties[JC::ACTION] = model::texts({JC::ACTION_START, JC::ACTION_STOP});
    properties[JC::IS_REBOOT_REQUIRED] = model::flags({false, false});
    properties[JC::IS_PROGRESS_AVAILABLE] = json::Boolean(running);
    // The controller reports starting and stopping separately, so one can be allowed while the
    // other is not. Without full access both are false.
    properties[JC::IS_ALLOWED] =
        model::flags({r.fullAccess && record.get(drovex::ldinfo::kAllowStartEraseNonSed) != 0,
                      r.fullAccess && record.get(drovex::ldinfo::kAllowStopEraseNonSed) != 0});
    properties[JC::STATE] = json::String(running ? JC::STATE_ON_GOING : JC::STATE_NOT_RUNNING);
    // The progress member exists only while an erase runs, in step with the availability flag and
    // the state set above.
    if (running) {
        json::Object progress;
        vdops::consistencyCheckProgress(progress, record, pointInTime);
        properties[JC::PROGRESS] = progress;
    }
    descriptor[JC::PROPERTIES] = properties;
    return model::answerDescriptor(reply, response, descriptor);
}

} // namespace vdops

Status VirtualDriveOperationsPlugin::getVirtualDriveSecureErase(const RequestTarget& params,
                                                                const json::Object& /*request*/,
                                                                json::Object& response)
{
    static const FramePolicy policy = {"plugins::VirtualDriveOperationsPlugin::getVirtualDriveSecureErase"};
    return frame(policy, params, response, [&](const VirtualDriveRequest& r, support::Reply& reply) {
        return vdops::eraseDescriptor(r, reply, response);
    });
}

// Dispatches on the action once the drive's record has been read and the declared body accepted. A
// failed read is therefore reported ahead of any fault in the body.
Status VirtualDriveOperationsPlugin::postVirtualDriveSecureErase(const RequestTarget& params,
                                                                 const json::Object& request,
                                                                 json::Object& response)
{
    static const FramePolicy policy = {"plugins::VirtualDriveOperationsPlugin::postVirtualDriveSecureErase"};
    return frame(policy, params, response, [&](const VirtualDriveRequest& r, support::Reply& reply) {
        std::vector<std::uint8_t> ldInfo;
        // The record serves two ends: it shows that the drive answers, and it supplies the
        // sequence number that STOP sends.
        int status = vdops::readLdInfo(r, ldInfo);
        if (status != 0) {
            return r.commandFailure(reply, status);
        }
        // The declared body, once the virtual drive has answered for itself.
        if (!support::keepsDeclaredBody(params, *getHTTPCommand(), reply)) {
            return reply.status();
        }
        // A missing action, one that is no text and one not offered alike.
        const std::string action = support::textAt(request, JC::ACTION);
        if (action == JC::ACTION_START) {
            return startErase(r, reply, request);
        }
        if (action == JC::ACTION_STOP) {
            // The stop command carries the sequence number from the record read at the start of
            // this request, narrowed to the 16 bits the command takes.
            const auto sequence = static_cast<std::uint16_t>(
                drovex::ConstRecord(ldInfo.data(), ldInfo.size()).get(drovex::ldinfo::kSequence));
            status = r.table().stopLogicalDeviceErase(r.controllerId.value(), r.targetId.value(), sequence,
                                                      r.server(), r.session());
            return status != 0 ? r.commandFailure(reply, status) : reply.success();
        }
        return reply.invalidUriParameter();
    });
}

} // namespace plugins
