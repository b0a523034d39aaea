// The STATE-CHANGE operation of a drive: the states it may be moved to now,
// and the move, by the set-state command, the conversion to an exposed drive
// or the deletion of the logical drive that exposes it.
#include "plugins/model/HostFacts.h"
#include "plugins/physicaldisk/DriveDescriptors.h"
#include "plugins/physicaldisk/DriveOperation.h"
#include "plugins/physicaldisk/DriveOperationReads.h"
#include "plugins/physicaldisk/DriveStateOffer.h"
#include "plugins/physicaldisk/ExposedDrive.h"
#include "plugins/physicaldisk/PhysicalDiskPlugin.h"
#include "plugins/support/BodyContract.h"
#include "plugins/support/MemberReads.h"

#include "common/JsonConstants.h"
#include "controllerlib/CommandHelperInfo.h"
#include "controllerlib/records/ConfigData.h"
#include "controllerlib/records/ControllerSettings.h"
#include "controllerlib/records/CtrlInfoFields.h"
#include "controllerlib/records/LogicalDrive.h"
#include "controllerlib/records/PhysicalDrive.h"
#include "utils/Logger.h"
#include "utils/System.h"

#include <map>
#include <utility>

namespace plugins {

using constants::JsonConstants;
using namespace physicaldisk;

namespace {

// The target states a request may name, with their firmware codes.
const std::map<std::string, std::uint16_t>& stateCodes()
{
    // The table is built on the first call and shared from then on. A target missing from it is
    // refused by the setter. The exposed-drive state is left out because it has no set-state code
    // here: it is reached only by the conversion, so where the controller does not allow that,
    // asking for it ends as an operation not allowed.
    static const std::map<std::string, std::uint16_t> codes = {
        {JsonConstants::STATE_UNCONFIGURED_GOOD, drovex::kPdUnconfiguredGood},
        {JsonConstants::STATE_UNCONFIGURED_BAD, drovex::kPdUnconfiguredBad},
        {JsonConstants::STATE_OFFLINE, drovex::kPdOffline},
        {JsonConstants::STATE_FAILED, drovex::kPdFailed},
        {JsonConstants::STATE_ONLINE, drovex::kPdOnline},
        {JsonConstants::STATE_JBOD, drovex::kPdSystem},
    };
    return codes;
}

// Fills `options` from the records kept for a list of descriptors, or by a command of its own when
// there are none. False means the failure is already answered in `reply`, and the caller only has
// to return its status.
bool readAllowedOptions(const DriveRequest& drive, support::Reply& reply, Bytes& options)
{
    if (drive.reads != nullptr) {
        const model::KeptRecord& kept = drive.reads->allowedOptions(drive.context());
        // The bytes are taken over before the status is judged, so `options` may be used only when
        // this method returns true.
        options = kept.bytes;
        return commandSucceeded(drive, reply, kept.status);
    }
    // The command gets a bare pointer and no length, so the buffer must have its full size before
    // the call.
    options.assign(drovex::configallowed::kSize, 0);
    return commandSucceeded(drive, reply,
                            drive.table->getConfigurationAllowedOptions(drive.controllerId, options.data(),
                                                                        drive.serverId.c_str(),
                                                                        drive.session.c_str()));
}

// The logical drive that exposes the drive exists and allows its deletion.
bool exposingDriveDeletable(const DriveRequest& drive)
{
    // The id stays an `int` until it has been compared with the "none" value. Narrowing it first
    // could turn that value into an ordinary target id.
    const int target =
        getEPDLDId(*drive.table, drive.controllerId, drive.serverId, drive.session, drive.deviceId);
    if (target == kNoExposedLogicalDrive) {
        return false;
    }
    Bytes ld(drovex::ldinfo::kSize, 0);
    // A failed read counts as not deletable, and the flag is looked at only after status 0.
    // Nothing is written to a reply, because this only decides what is offered and must not fail
    // the whole descriptor.
    return drive.table->getLogicalDriveInfo(drive.controllerId, static_cast<std::uint8_t>(target), ld.data(),
                                            drive.serverId.c_str(), drive.session.c_str()) == 0 &&
           view(ld).flag(drovex::ldinfo::kAllowDelete);
}

// The personality record (false after answering its failed read), then the
// automatic configuration, all zeros when it cannot be read.
bool readBehaviourMode(const DriveRequest& drive, support::Reply& reply, Bytes& autoConfig)
{
    // This holds the status of the automatic configuration alone; a failed personality read
    // returns before it is set.
    int status = 0;
    if (drive.reads != nullptr) {
        // Only the success of the personality read matters here, in both branches; its contents
        // are not used.
        if (!commandSucceeded(drive, reply, drive.reads->personality(drive.context()).status)) {
            return false;
        }
        const model::KeptRecord& kept = drive.reads->records().autoConfig(drive.context());
        status = kept.status;
        autoConfig = kept.bytes;
    } else {
        Bytes personality(drovex::personalityinfo::kSize, 0);
        if (!commandSucceeded(
                drive, reply,
                drive.table->getControllerPersonalityInfo(drive.controllerId, personality.data(),
                                                          drive.serverId.c_str(), drive.session.c_str()))) {
            return false;
        }
        // The caller must pass `autoConfig` already sized to its record, since this command also
        // writes through a bare pointer.
        status = drive.table->getControllerAutoConfig(drive.controllerId, autoConfig.data(),
                                                      drive.serverId.c_str(), drive.session.c_str(), 0, 0);
    }
    if (status != 0) {
        utils::formatted_log_t(utils::ERROR, "getControllerAutoConfig nRetValue:  %1% ") % status;
        // This failure is logged but not answered. Clearing the record drops whatever the failed
        // read left in it, so the descriptor goes on with a behaviour mode of 0 instead of a stray
        // value.
        autoConfig.assign(drovex::autoconfig::kSize, 0);
    }
    return true;
}

bool isLocalServer(const std::string& serverId)
{
    // The MAC address is the only fact filled in here, so it is what the server id can be matched
    // against.
    model::HostFacts facts;
    facts.serverIdentifier = utils::System::get_instance()->getMACAddress();
    return model::isLocalServer(serverId, facts);
}

// isLocalServer, asked once for a list of descriptors.
bool isLocalServer(const DriveRequest& drive)
{
    if (drive.reads != nullptr) {
        // Passing the id text selects the overload above, so this does not call itself.
        return drive.reads->localServer([&drive]() { return isLocalServer(drive.serverId); });
    }
    return isLocalServer(drive.serverId);
}

json::Array texts(const std::vector<std::string>& values)
{
    json::Array array;
    for (const std::string& value : values) {
        array.Insert(json::String(value));
    }
    return array;
}

} // namespace

namespace physicaldisk {

// Collects what the controller reports about the drive into a `StateOfferInput`, lets `stateOffer`
// decide which states may be offered, and writes that decision out as the descriptor. The decision
// rules live in `stateOffer`; this method only reads and formats.
support::Reply::Status stateChangeDescriptor(const BasePlugin& /*plugin*/, const DriveRequest& drive,
                                             const json::Object& /*request*/, support::Reply& reply,
                                             json::Object& response)
{
    // 1. The allowed options, the drive, the controller and the drive's
    // progress.
    Bytes options;
    Bytes pd;
    Bytes ctrl;
    Bytes progress;
    // The reads stop at the first failure, whose answer is then the one in `reply`, and the later
    // commands are not sent.
    if (!readAllowedOptions(drive, reply, options) || !readDrive(drive, reply, pd) ||
        !readController(drive, reply, ctrl) || !readProgress(drive, reply, progress)) {
        return reply.status();
    }
    // 2. The behaviour mode, where the controller offers personalities.
    Bytes autoConfig(drovex::autoconfig::kSize, 0);
    // A controller that cannot change personality skips the read, and the zero-filled record then
    // gives behaviour mode 0, the same as a failed automatic configuration read.
    if (view(ctrl).get(drovex::ctrlinfo::kAdapterOperations3SupportPersonalityChange) != 0 &&
        !readBehaviourMode(drive, reply, autoConfig)) {
        return reply.status();
    }
    // 3.
    json::Object value = descriptorHead(drive);
    json::Object properties =
        operationProperties(JsonConstants::TYPE_STATE_CHANGE, {JsonConstants::ACTION_START});
    // 4-7. The offer.
    StateOfferInput input;
    // The input looks into the bytes of `pd`, so `pd` must stay alive and unchanged until
    // `stateOffer` has returned.
    input.drive = view(pd);
    input.makeEpd = view(options).flag(drovex::configallowed::kMakeEpd);
    input.behaviourMode =
        static_cast<std::uint16_t>(view(autoConfig).get(drovex::autoconfig::kAutoCfgOption));
    input.progressActive = static_cast<std::uint32_t>(view(progress).get(drovex::pdprogress::kActive));
    input.fullAccess = drive.fullAccess;
    input.localServer = isLocalServer(drive);
    // These two checks are handed over as functions, so their reads happen only if `stateOffer`
    // calls them. Both hold `drive` by reference, which is valid because the call is made within
    // this scope.
    input.holdsPartitions = [&drive]() { return holdsPartitions(drive); };
    input.exposingDriveDeletable = [&drive]() { return exposingDriveDeletable(drive); };
    const StateOffer offer = stateOffer(input);
    // 8.
    properties[JsonConstants::IS_ALLOWED] = booleans(offer.isAllowed);
    properties[JsonConstants::STATE] = json::String(JsonConstants::NONE);
    properties[JsonConstants::IS_PROGRESS_AVAILABLE] = json::Boolean(false);
    properties[JsonConstants::IS_REBOOT_REQUIRED] = booleans({false});
    value[JsonConstants::PROPERTIES] = json::UnknownElement(std::move(properties));
    // 9.
    if (offer.showsParameters()) {
        // The parameters are written only when the offer has something to show; `texts` keeps the
        // states in the order of the offer.
        value[JsonConstants::PARAMETERS][JsonConstants::ALLOWED_STATE] = texts(offer.allowedState);
        value[JsonConstants::PARAMETERS][JsonConstants::IS_DESTRUCTIVE] = json::Boolean(offer.isDestructive);
    }
    // 10.
    return answerDescriptor(reply, response, value);
}

} // namespace physicaldisk

PhysicalDiskPlugin::Status
PhysicalDiskPlugin::getPhysicalDiskStateChangeOperation(const RequestTarget& params,
                                                        const json::Object& request, json::Object& response)
{
    return answerDescriptorRequest(*this, *getHTTPCommand(), params, request, response,
                                   "plugins::PhysicalDiskPlugin::getPhysicalDiskStateChangeOperation",
                                   &stateChangeDescriptor);
}

// Moves the drive to the requested state. After the opening, the reads and the body checks, the
// target, the current state and the exposed flag choose one of three ways: conversion, deletion of
// the exposing logical drive, or the set-state command. The way chosen leaves its status in
// `result`, which is answered at the end.
PhysicalDiskPlugin::Status
PhysicalDiskPlugin::setPhysicalDiskStateChangeOperation(const RequestTarget& params,
                                                        const json::Object& request, json::Object& response)
{
    static const char* const name = "plugins::PhysicalDiskPlugin::setPhysicalDiskStateChangeOperation";
    utils::formatted_log_t(utils::FUNCTION_ENTRY, name);
    support::Reply reply(response);
    return guardAll(reply, name, [&]() {
        // 1. The opening; the allowed options and the drive.
        DriveRequest drive;
        Bytes options;
        Bytes pd;
        // The allowed options are needed as well as the drive, because they decide below whether a
        // target means a conversion or a plain state change.
        if (!openDriveRequest(host(), *getHTTPCommand(), params, Opening::Post, reply, drive) ||
            !readAllowedOptions(drive, reply, options) || !readDrive(drive, reply, pd)) {
            return reply.status();
        }
        // The declared body, once the drive has answered for itself.
        if (!support::keepsDeclaredBody(params, *getHTTPCommand(), reply)) {
            return reply.status();
        }
        // 2. The action; 3. the target state.
        if (actionOf(request) != JsonConstants::ACTION_START) {
            return reply.operationNotAllowed();
        }
        // A missing "parameters" or "state", or one of another kind, is
        // refused as a state the operation does not offer.
        const support::StrictMember<const json::Object*> parametersMember =
            support::strictObject(support::memberOf(request, JsonConstants::PARAMETERS));
        if (!parametersMember.valid()) {
            return reply.operationNotAllowed();
        }
        const json::Object& parameters = *parametersMember.value;
        const support::StrictMember<std::string> targetMember =
            support::strictText(support::memberOf(parameters, JsonConstants::STATE));
        if (!targetMember.valid()) {
            return reply.operationNotAllowed();
        }
        const std::string& target = targetMember.value;
        // State and sequence number come from the same record, so a set-state command carries the
        // sequence that belongs to the state judged here.
        const bool makeEpd = view(options).flag(drovex::configallowed::kMakeEpd);
        const bool isEpd = view(pd).flag(drovex::pdinfo::kIsEpd);
        const std::uint64_t state = view(pd).get(drovex::pdinfo::kFwState);
        const auto sequence = static_cast<std::uint16_t>(view(pd).get(drovex::pdinfo::kSequence));
        const auto setState = [&](std::uint16_t code) {
            return drive.table->setPDState(drive.controllerId, drive.deviceId, sequence, code,
                                           drive.serverId.c_str(), drive.session.c_str());
        };
        const auto deleteExposingDrive = [&]() {
            return deleteEPDLD(*drive.table, drive.controllerId, drive.serverId, drive.session,
                               drive.deviceId);
        };
        // The confirmation rule: a move that destroys data runs only when confirmed.
        bool refused = false;
        // The 0 returned on refusal is only a placeholder and not a success, which is why
        // `refused` has to be tested before `result` is answered. For a drive with partitions and
        // a false destructive flag, `refused` becomes true, `result` is 0 and no command goes out.
        // For a drive without partitions the flag is not even read and the move runs.
        const auto confirmedMove = [&](const std::function<int()>& move) {
            if (holdsPartitions(drive) && !support::booleanAt(parameters, JsonConstants::IS_DESTRUCTIVE)) {
                refused = true;
                return 0;
            }
            return move();
        };
        int result = 0;
        // The system-drive target has two meanings: with `makeEpd` the drive is converted to an
        // exposed one, without it the request falls through to the table and is sent as a
        // set-state command with `kPdSystem`.
        if (makeEpd && (target == JsonConstants::STATE_EPD || target == JsonConstants::STATE_JBOD)) {
            // 4. The drive reference is the start of its record.
            result = drive.table->convertPDToEPD(drive.controllerId, pd.data(), drive.serverId.c_str(),
                                                 drive.session.c_str());
        } else if (makeEpd && target == JsonConstants::STATE_UNCONFIGURED_GOOD &&
                   state == drovex::kPdOnline) {
            // 5.
            if (!isEpd) {
                // An online drive that no logical drive exposes has nothing to delete, so the
                // request is refused before any command.
                return reply.operationNotAllowed();
            }
            result = confirmedMove(deleteExposingDrive);
        } else {
            // 6.
            const auto code = stateCodes().find(target);
            if (code == stateCodes().end()) {
                return reply.operationNotAllowed();
            }
            // The order of these cases matters. An exposed drive in the `kPdSystem` state fits the
            // first two, and it must go by the deletion, not by a set-state command. All other
            // moves, such as to offline, send their code without asking for confirmation.
            if (isEpd && code->second == drovex::kPdUnconfiguredGood) {
                // 7.
                result = confirmedMove(deleteExposingDrive);
            } else if (code->second == drovex::kPdUnconfiguredGood && state == drovex::kPdSystem) {
                // 8.
                result = confirmedMove([&]() { return setState(drovex::kPdUnconfiguredGood); });
            } else {
                // 9.
                result = setState(code->second);
            }
        }
        // This comes first because a refused move also leaves `result` at 0, which would otherwise
        // be answered like a completed command.
        if (refused) {
            return reply.osDriveNotConfirmed();
        }
        // 10.
        return answerResult(drive, reply, result);
    });
}

} // namespace plugins
