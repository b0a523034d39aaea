// TORVANE: whether the virtual drive may be put into or taken out of the
// controller's SSD-cache list, and doing it.
#include "plugins/virtualdriveoperations/VirtualDriveDescriptors.h"
#include "plugins/virtualdriveoperations/VirtualDriveOperationsPlugin.h"

#include "plugins/model/OperationDescriptor.h"
#include "plugins/model/VirtualDriveReads.h"
#include "plugins/support/BodyContract.h"
#include "plugins/support/ControllerConfigLock.h"
#include "plugins/support/MemberReads.h"
#include "plugins/virtualdriveoperations/VirtualDriveDescriptor.h"
#include "plugins/virtualdriveoperations/VirtualDrivePredicates.h"

#include "common/JsonConstants.h"
#include "controllerlib/CommandHelperInfo.h"
#include "controllerlib/RecordAccess.h"
#include "controllerlib/records/CtrlInfoFields.h"
#include "controllerlib/records/FlashCache.h"
#include "controllerlib/records/LogicalDrive.h"
#include "utils/Logger.h"
#include "json/Elements.h"

#include <algorithm>
#include <vector>

namespace plugins {

using JC = constants::JsonConstants;
using vdops::FramePolicy;
using vdops::VirtualDriveRequest;
using Status = http::HTTPCommand::HTTPStatus_;

namespace {

const char* const TORVANE = "TORVANE";
const char* const GENERATION_BK = "BK";

// The SSD-cache list record holding `targetIds`.
std::vector<std::uint8_t> sscdList(const std::vector<std::uint8_t>& targetIds)
{
    // A fixed head up to kTargetIds, then one byte for each id, all zero at first so that fields
    // not set below stay 0. Three ids give kTargetIds + 3 bytes and a count of 3; an empty list
    // gives the head alone with a count of 0.
    std::vector<std::uint8_t> record(drovex::sscdldlist::kTargetIds + targetIds.size(), 0);
    const drovex::MutableRecord r(record.data(), record.size());
    r.set(drovex::sscdldlist::kSize, record.size());
    r.set(drovex::sscdldlist::kCount, targetIds.size());
    std::copy(targetIds.begin(), targetIds.end(), record.begin() + drovex::sscdldlist::kTargetIds);
    return record;
}

// Reads the list, puts the drive in (`assign`) or takes it out, and writes
// the list when it changed; returns the status of the failed command.
int changeAssociation(const VirtualDriveRequest& r, bool assign)
{
    // Held from the read to the write. The command replaces the list as a whole, so two changes
    // that both started from the same old list would otherwise lose one of the two.
    const support::ControllerConfigLock held(r.target.serverId, r.controllerId.value());
    std::vector<std::uint8_t> targetIds;
    const model::VirtualDriveReads reads(r.table(), r.controllerId, r.target.serverId, r.target.session);
    // A failed read must end here: writing a list built from nothing would drop the drives already
    // in it.
    int status = reads.sscdTargetIds(targetIds);
    if (status != 0) {
        return status;
    }
    const auto entry = std::find(targetIds.begin(), targetIds.end(), r.targetId.value());
    // True when the list is already as wanted: assign with the drive present, or unassign with it
    // absent. Nothing is written then and the call counts as a success, so repeating a request
    // does no harm.
    if (assign == (entry != targetIds.end())) {
        return 0;
    }
    if (assign) {
        targetIds.push_back(r.targetId.value());
    } else {
        // The entry is valid here, because an unassign with the drive absent has already returned
        // above.
        targetIds.erase(entry);
    }
    std::vector<std::uint8_t> record = sscdList(targetIds);
    // The command takes the address of a pointer to the record, so the pointer needs a variable of
    // its own, and the record must live until the call returns.
    void* list = record.data();
    return r.table().setSSCDLDs(r.controllerId.value(), &list, r.server(), r.session());
}

} // namespace

namespace vdops {

// Needs two records: the controller's for the support bit and the drive's for the rest. The drive
// is read only when the controller's record was, and the first failure is the one answered.
Status torvaneDescriptor(const VirtualDriveRequest& r, support::Reply& reply, json::Object& response)
{
    std::vector<std::uint8_t> ctrlInfo;
    std::vector<std::uint8_t> ldInfo;
    int status = vdops::readCtrlInfo(r, ctrlInfo);
    if (status == 0) {
        status = vdops::readLdInfo(r, ldInfo);
    }
    if (status != 0) {
        return r.commandFailure(reply, status);
    }
    const drovex::ConstRecord drive(ldInfo.data(), ldInfo.size());
    const auto sscd = drive.get(drovex::ldinfo::kIsSscd);
    const bool cacheable = drive.get(drovex::ldinfo::kSscCacheable) != 0;
    const bool supported = drovex::ConstRecord(ctrlInfo.data(), ctrlInfo.size())
                               .get(drovex::ctrlinfo::kLdOperationsSupportSSCAssociation) != 0;
    utils::formatted_log_t(utils::DEBUG, "bkLdInfo.ldConfig.params.isSSCD=:'%1%':") % sscd;
    utils::formatted_log_t(utils::DEBUG, "bkLdInfo.allowedOps.SSCCacheable=:'%1%':") % (cacheable ? 1 : 0);
    utils::formatted_log_t(utils::DEBUG, "bkCtrlInfo.ldOperations.supportSSCAssociation=:'%1%':") %
        (supported ? 1 : 0);
    std::vector<bool> allowed = {false, false};
    // All four conditions must hold, otherwise both actions stay false. Asking for the association
    // comes last, so it is done only for a drive that could be offered an action.
    if (r.fullAccess && supported && sscd == 0 && cacheable) {
        const bool associated = vdops::associatedToCache(r);
        // Exactly one action is offered from here on: a drive already associated gets {false,
        // true}, so only UNASSIGN, and any other drive gets {true, false}.
        allowed = {!associated, associated};
    }
    json::Object descriptor = vdops::descriptorHead(r.target.uri, TORVANE);
    // The flags are in the order of the two actions named here, ASSIGN before UNASSIGN.
    json::Object properties =
        vdops::propertiesHead(TORVANE, {JC::ACTION_ASSIGN, JC::ACTION_UNASSIGN}, allowed);
    properties[JC::STATE] = json::String(JC::NONE);
    properties[JC::IS_PROGRESS_AVAILABLE] = json::Boolean(false);
    descriptor[JC::PROPERTIES] = properties;
    return model::answerDescriptor(reply, response, descriptor);
}

} // namespace vdops

Status VirtualDriveOperationsPlugin::getTorvaneCaching(const RequestTarget& params,
                                                       const json::Object& /*request*/,
                                                       json::Object& response)
{
    static const FramePolicy policy = {"plugins::VirtualDriveOperationsPlugin::getTorvaneCaching"};
    return frame(policy, params, response, [&](const VirtualDriveRequest& r, support::Reply& reply) {
        return vdops::torvaneDescriptor(r, reply, response);
    });
}

// The checks run in a fixed order: controller generation, declared body, action, then the drive
// itself. The first one that fails decides the answer, and the list is touched only after all have
// passed.
Status VirtualDriveOperationsPlugin::postTorvaneCaching(const RequestTarget& params,
                                                        const json::Object& request, json::Object& response)
{
    static const FramePolicy policy = {"plugins::VirtualDriveOperationsPlugin::postTorvaneCaching"};
    return frame(policy, params, response, [&](const VirtualDriveRequest& r, support::Reply& reply) {
        const std::string generation = vdops::controllerGeneration(r);
        // Only a generation that is known and differs from "BK" is refused. One that could not be
        // read is empty and passes on to the later checks.
        if (!generation.empty() && generation != GENERATION_BK) {
            return reply.resourceReservationErrorServerError();
        }
        // The declared body, once the virtual drive has answered for itself.
        if (!support::keepsDeclaredBody(params, *getHTTPCommand(), reply)) {
            // The check has already written its refusal into the reply, so only the status is
            // handed on.
            return reply.status();
        }
        // A missing action, one that is no text and one not offered alike.
        const std::string action = support::textAt(request, JC::ACTION);
        // From here on the action is one of the two, which lets the call below treat whatever is
        // not ASSIGN as UNASSIGN.
        if (action != JC::ACTION_ASSIGN && action != JC::ACTION_UNASSIGN) {
            return reply.invalidUriParameter();
        }
        // Only a virtual drive the controller has goes into the SSD-cache
        // list: one it does not have is answered as the descriptor answers it.
        std::vector<std::uint8_t> ldInfo;
        // Only the status matters here; the record's content is not used.
        const int driveStatus = vdops::readLdInfo(r, ldInfo);
        if (driveStatus != 0) {
            return r.commandFailure(reply, driveStatus);
        }
        // A status of 0 covers both a written list and one that needed no change, and both are
        // answered as success.
        const int status = changeAssociation(r, action == JC::ACTION_ASSIGN);
        return status != 0 ? r.commandFailure(reply, status) : reply.success();
    });
}

} // namespace plugins
