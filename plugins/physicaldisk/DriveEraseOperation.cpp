// The ERASE operation of a drive: start an erase in one of its modes, or a
// secure erase of a self-encrypting drive, and stop it. An exposed drive is
// erased through the single-drive virtual drive that exposes it.
#include "plugins/model/DriveProgress.h"
#include "plugins/physicaldisk/DriveDescriptors.h"
#include "plugins/physicaldisk/DriveOperation.h"
#include "plugins/physicaldisk/ExposedDrive.h"
#include "plugins/physicaldisk/ExposedDriveForward.h"
#include "plugins/physicaldisk/PhysicalDiskPlugin.h"
#include "plugins/support/BodyContract.h"
#include "plugins/support/MemberReads.h"

#include "common/JsonConstants.h"
#include "controllerlib/CommandHelperInfo.h"
#include "controllerlib/records/CtrlInfoFields.h"
#include "controllerlib/records/LogicalDrive.h"
#include "controllerlib/records/PhysicalDrive.h"
#include "utils/Logger.h"

#include <utility>

namespace plugins {

using constants::JsonConstants;
using namespace physicaldisk;

namespace {

// The secure mode is the position of ERASE_SECURE in the list of modeOf, so the two have to change
// together.
constexpr std::uint8_t kSecureMode = 3;

// The mode of an erase type; false for a type the operation does not take.
bool modeOf(const std::string& type, std::uint8_t& mode)
{
    // The position in this list is the mode byte that the erase commands receive: simple is 0,
    // normal 1, thorough 2 and secure 3. Reordering the list or inserting into it would start a
    // different erase than the one asked for.
    const std::vector<const char*> types = {JsonConstants::ERASE_SIMPLE, JsonConstants::NORMAL,
                                            JsonConstants::ERASE_THOROUGH, JsonConstants::ERASE_SECURE};
    for (std::size_t i = 0; i < types.size(); ++i) {
        if (type == types[i]) {
            mode = static_cast<std::uint8_t>(i);
            return true;
        }
    }
    // An unknown type leaves `mode` as the caller set it, so the caller has to test the result
    // before using the mode.
    return false;
}

// A locked foreign self-encrypting drive on a controller with security.
bool recoverable(const drovex::ConstRecord& pd, const drovex::ConstRecord& ctrl)
{
    // All three flags are needed. The descriptor and the START action share this test, so a secure
    // erase offered on this ground is also accepted on it.
    return ctrl.flag(drovex::ctrlinfo::kAdapterOperationsSupportSecurity) &&
           pd.flag(drovex::pdinfo::kSecurityLocked) && pd.flag(drovex::pdinfo::kSecurityForeign);
}

// The row of a drive that is not exposed: state, [START, STOP] for a
// full-access session, the offered types.
struct EraseRow {
    // The members are the state, the allowed flags in the order START, STOP, and whether progress
    // is shown.
    RunRow run;
    // Empty when START is not allowed; the descriptor then leaves out the erase types altogether.
    std::vector<const char*> types;
};

// The order of the tests matters. A running erase is looked at first, so a drive that is being
// erased is not offered START whatever its other flags say. After that a drive that can encrypt
// itself is offered the secure type or nothing, and any other drive the three remaining types or
// nothing.
EraseRow eraseRow(const drovex::ConstRecord& pd, const drovex::ConstRecord& ctrl)
{
    using namespace drovex::pdinfo;
    if ((pd.get(kProgActive) & drovex::kPdProgErase) != 0) {
        // A running erase is shown as ongoing only if it may be stopped. Otherwise the row reads
        // as not running, with both actions disallowed and no progress.
        if (pd.flag(kAllowStopSecureEraseNonSed)) {
            return {{JsonConstants::STATE_ON_GOING, {false, true}, true}, {}};
        }
        return {{JsonConstants::STATE_NOT_RUNNING, {false, false}, false}, {}};
    }
    // A self-encrypting drive that fails the inner test does not go on to the else branch; it
    // drops to the last return, where nothing is allowed.
    if (pd.flag(kFdeCapable)) {
        if (pd.flag(kAllowReprovision) || recoverable(pd, ctrl)) {
            return {{JsonConstants::STATE_NOT_RUNNING, {true, false}, false}, {JsonConstants::ERASE_SECURE}};
        }
    } else if (pd.get(kFwState) == drovex::kPdUnconfiguredGood && !pd.flag(kSecuritySecured) &&
               pd.flag(kAllowStartSecureEraseNonSed)) {
        // A drive that is not self-encrypting has to be unconfigured good, not secured and flagged
        // as erasable, all at once. Secure is missing from its types because that mode belongs to
        // the branch above.
        return {{JsonConstants::STATE_NOT_RUNNING, {true, false}, false},
                {JsonConstants::ERASE_SIMPLE, JsonConstants::NORMAL, JsonConstants::ERASE_THOROUGH}};
    }
    return {{JsonConstants::STATE_NOT_RUNNING, {false, false}, false}, {}};
}

} // namespace

namespace physicaldisk {

// Picks one of two ways to answer. An exposed drive with a virtual drive over it hands the whole
// answer to that virtual drive's erase descriptor; every other case is built here from a row of
// state, allowed actions and types.
support::Reply::Status eraseDescriptor(const BasePlugin& /*plugin*/, const DriveRequest& drive,
                                       const json::Object& request, support::Reply& reply,
                                       json::Object& response)
{
    // 1-6. The controller and the drive records.
    Bytes ctrl;
    Bytes pd;
    // Both buffers have the same type, so swapping them would compile and make the flag tests read
    // the wrong record. On failure the reply already holds the answer.
    if (!readRecords(drive, reply, ctrl, pd)) {
        return reply.status();
    }
    const bool exposed = view(pd).flag(drovex::pdinfo::kIsEpd);
    utils::formatted_log_t(utils::DEBUG, "bkPDInfo.properties.isEPD:%1%") % exposed;
    json::Object value = descriptorHead(drive);
    json::Object properties = operationProperties(JsonConstants::TYPE_ERASE,
                                                  {JsonConstants::ACTION_START, JsonConstants::ACTION_STOP});
    // This default is what an exposed drive without a virtual drive over it is answered with: not
    // running, nothing allowed, no types.
    EraseRow row{{JsonConstants::STATE_NOT_RUNNING, {false, false}, false}, {}};
    if (exposed) {
        // 7. Through the exposing virtual drive, when there is one.
        const int target =
            getEPDLDId(*drive.table, drive.controllerId, drive.serverId, drive.session, drive.deviceId);
        utils::formatted_log_t(utils::DEBUG, "nEPDVDId:%1%") % target;
        // The "no virtual drive" value has to be ruled out before the id is narrowed to 8 bits,
        // since afterwards it could pass for a real target.
        if (target != kNoExposedLogicalDrive) {
            return forwardDescriptor(drive, ids::Target(static_cast<std::uint8_t>(target)),
                                     model::VirtualDriveAnswer::EraseDescriptor, request, response);
        }
    } else {
        // 8, 9.
        row = eraseRow(view(pd), view(ctrl));
    }
    json::Object progress;
    // The progress is read before the value is filled in, so a failed read ends the request with
    // that failure instead of a partial descriptor.
    if (!rowProgress(drive, reply, row.run, ctrl, model::getPDEraseProgress, progress)) {
        return reply.status();
    }
    // 10.
    if (!row.types.empty()) {
        json::Array types;
        for (const char* type : row.types) {
            types.Insert(json::String(type));
        }
        value[JsonConstants::PARAMETERS][JsonConstants::ERASE_TYPE] = types;
    }
    // A POST reads this same parameter as the confirmation for erasing a drive with partitions, so
    // the descriptor presents it unconfirmed.
    value[JsonConstants::PARAMETERS][JsonConstants::IS_DESTRUCTIVE] = json::Boolean(false);
    // A session without full access gets a list of the same length with every entry false, so
    // {true, false} becomes {false, false}. State, types and progress stay visible to it.
    const std::vector<bool> allowed =
        drive.fullAccess ? row.run.allowed : std::vector<bool>(row.run.allowed.size(), false);
    properties[JsonConstants::STATE] = json::String(row.run.state);
    properties[JsonConstants::IS_ALLOWED] = booleans(allowed);
    // Like the allowed flags, this list has one entry per action, in the order START, STOP given
    // to operationProperties above.
    properties[JsonConstants::IS_REBOOT_REQUIRED] = booleans({false, false});
    properties[JsonConstants::IS_PROGRESS_AVAILABLE] = json::Boolean(row.run.progress);
    if (row.run.progress) {
        properties[JsonConstants::PROGRESS] = progress;
    }
    // The properties are moved into the value here, so every member has to be set before this
    // line.
    value[JsonConstants::PROPERTIES] = json::UnknownElement(std::move(properties));
    return answerDescriptor(reply, response, value);
}

} // namespace physicaldisk

PhysicalDiskPlugin::Status PhysicalDiskPlugin::getPhysicalDiskEraseOperation(const RequestTarget& params,
                                                                             const json::Object& request,
                                                                             json::Object& response)
{
    return answerDescriptorRequest(*this, *getHTTPCommand(), params, request, response,
                                   "plugins::PhysicalDiskPlugin::getPhysicalDiskEraseOperation",
                                   &eraseDescriptor);
}

// Works in a fixed order: opening, records, declared body, parameters, then the action. The first
// step that fails decides the answer, and no erase command is sent before all of those checks have
// passed.
PhysicalDiskPlugin::Status PhysicalDiskPlugin::setPhysicalDiskEraseOperation(const RequestTarget& params,
                                                                             const json::Object& request,
                                                                             json::Object& response)
{
    static const char* const name = "plugins::PhysicalDiskPlugin::setPhysicalDiskEraseOperation";
    utils::formatted_log_t(utils::FUNCTION_ENTRY, name);
    support::Reply reply(response);
    return guardAll(reply, name, [&]() {
        // 1-4. The opening, the controller and the drive records.
        DriveRequest drive;
        Bytes ctrl;
        Bytes pd;
        // The chain stops at the first failure, which has already filled the reply. The opening
        // has to come first because both reads use the `drive` it fills.
        if (!openDriveRequest(host(), *getHTTPCommand(), params, Opening::PostRepositoryFirst, reply,
                              drive) ||
            !readController(drive, reply, ctrl) || !readDrive(drive, reply, pd)) {
            return reply.status();
        }
        // The declared body, once the drive has answered for itself.
        if (!support::keepsDeclaredBody(params, *getHTTPCommand(), reply)) {
            return reply.status();
        }
        // 5-7.
        const std::string action = actionOf(request);
        utils::formatted_log_t(utils::DEBUG, "strStartAction:%1%") % action;
        // "parameters" and its members of another kind are refused as
        // values the operation does not offer.
        const support::StrictMember<const json::Object*> parameters =
            support::strictObject(support::memberOf(request, JsonConstants::PARAMETERS));
        const support::StrictMember<bool> deleteAfter =
            support::strictBoolean(json::find<json::UnknownElement>(request, JsonConstants::PARAMETERS,
                                                                    JsonConstants::DELETE_AFTER_ERASE));
        // Absent members pass this test; only those of a wrong kind are refused. It stands before
        // the action is looked at, so a malformed "parameters" refuses a STOP too.
        if (parameters.refused() || deleteAfter.refused()) {
            return reply.operationNotAllowed();
        }
        const bool deleteAfterErase = deleteAfter.orIfAbsent(false);
        const bool destructive =
            support::booleanAt(request, JsonConstants::PARAMETERS, JsonConstants::IS_DESTRUCTIVE);
        const bool exposed = view(pd).flag(drovex::pdinfo::kIsEpd);
        // These pointers borrow from the strings in `drive`, which must stay unchanged until the
        // last command has been sent.
        const char* const server = drive.serverId.c_str();
        const char* const session = drive.session.c_str();
        // Kept as a lambda so that the lookup runs only in the branches for an exposed drive.
        auto exposingTarget = [&]() {
            utils::formatted_log_t(utils::DEBUG, "Going to fire getEPDLDId");
            const int target =
                getEPDLDId(*drive.table, drive.controllerId, drive.serverId, drive.session, drive.deviceId);
            utils::formatted_log_t(utils::DEBUG, "nEPDVDId:%1%") % target;
            return target;
        };
        if (action == JsonConstants::ACTION_START) {
            // 8a.
            // A missing type, or one of another kind, is refused as a mode
            // the operation does not offer.
            const support::StrictMember<std::string> typeMember =
                support::strictText(json::find<json::UnknownElement>(request, JsonConstants::PARAMETERS,
                                                                     JsonConstants::ERASE_TYPE));
            // Stricter than the test for the delete flag: that one may be absent and then counts
            // as false, while START has no default type.
            if (!typeMember.valid()) {
                return reply.operationNotAllowed();
            }
            const std::string& type = typeMember.value;
            utils::formatted_log_t(utils::DEBUG, "strEraseType:%1%") % type;
            // 8b. Partitions of the operating system are kept unless confirmed.
            if (holdsPartitions(drive) && !destructive) {
                return reply.osDriveNotErasable();
            }
            std::uint8_t mode = 0;
            if (!modeOf(type, mode)) {
                // 8e.
                return reply.operationNotAllowed();
            }
            if (exposed) {
                // 8c. Through the exposing virtual drive, every mode.
                const int target = exposingTarget();
                if (target == kNoExposedLogicalDrive) {
                    return reply.operationNotAllowed();
                }
                // The mode is passed on unchanged, so a thorough erase goes out as 2. This is the
                // one command that carries the delete flag, since here there is a virtual drive to
                // delete.
                return answerResult(drive, reply,
                                    drive.table->startLogicalDeviceErase(
                                        drive.controllerId, static_cast<std::uint8_t>(target), mode,
                                        deleteAfterErase ? 1 : 0, server, session));
            }
            // Modes 0 to 2 go straight to the physical drive, and the result of the command
            // decides the answer. The delete flag plays no part for a drive that is not exposed.
            if (mode != kSecureMode) {
                return answerResult(drive, reply,
                                    drive.table->startPhysicalDeviceErase(drive.controllerId, drive.deviceId,
                                                                          mode, server, session));
            }
            // 8d. A secure erase of a self-encrypting drive.
            if (view(pd).flag(drovex::pdinfo::kAllowReprovision)) {
                return sendDriveCommand(drive, reply, pd, drive.table->startPhysicalDeviceEraseReprovision);
            }
            if (recoverable(view(pd), view(ctrl))) {
                return sendDriveCommand(drive, reply, pd, drive.table->startPhysicalDeviceEraseRecovery);
            }
            // A secure erase of a drive that fits neither case is refused without sending a
            // command.
            return reply.operationNotAllowed();
        }
        if (action == JsonConstants::ACTION_STOP) {
            // 9.
            if (!exposed) {
                return sendDriveCommand(drive, reply, pd, drive.table->stopPhysicalDeviceErase);
            }
            const int target = exposingTarget();
            if (target == kNoExposedLogicalDrive) {
                return reply.operationNotAllowed();
            }
            // The stop command needs the virtual drive's sequence number, so its record is read
            // first, into a buffer of the full record size. If that read fails, no stop is sent.
            Bytes ld(drovex::ldinfo::kSize, 0);
            if (!commandSucceeded(drive, reply,
                                  drive.table->getLogicalDriveInfo(drive.controllerId,
                                                                   static_cast<std::uint8_t>(target),
                                                                   ld.data(), server, session))) {
                return reply.status();
            }
            return answerResult(drive, reply,
                                drive.table->stopLogicalDeviceErase(
                                    drive.controllerId, static_cast<std::uint16_t>(target),
                                    static_cast<std::uint16_t>(view(ld).get(drovex::ldinfo::kSequence)),
                                    server, session));
        }
        // 10.
        return reply.operationNotAllowed();
    });
}

} // namespace plugins
