// DELETE: whether the virtual drive may be deleted now, and deleting it.
#include "plugins/virtualdriveoperations/VirtualDriveDescriptors.h"
#include "plugins/virtualdriveoperations/VirtualDriveOperationsPlugin.h"

#include "plugins/model/OperationDescriptor.h"
#include "plugins/support/BodyContract.h"
#include "plugins/virtualdriveoperations/RequestBody.h"
#include "plugins/virtualdriveoperations/VirtualDriveDescriptor.h"
#include "plugins/virtualdriveoperations/VirtualDrivePredicates.h"

#include "common/JsonConstants.h"
#include "controllerlib/CommandHelperInfo.h"
#include "controllerlib/RecordAccess.h"
#include "controllerlib/records/LogicalDrive.h"
#include "utils/Logger.h"
#include "json/Elements.h"

#include <string>
#include <vector>

namespace plugins {

using JC = constants::JsonConstants;
using vdops::FramePolicy;
using vdops::VirtualDriveRequest;
using Status = http::HTTPCommand::HTTPStatus_;

namespace {

// Compared with the text controllerGeneration returns. On a match the DELETE body has to carry the
// purge choice; on any other generation that member is not looked at and 0 is sent.
const char* const GENERATION_WITH_PURGE = "BK";

// The drive may be deleted: no erase runs and the controller allows it.
bool deleteAllowed(const drovex::ConstRecord& ldInfo, bool fullAccess)
{
    // The active operations are bits of one field, so the mask picks out the erase alone. Another
    // operation that is running does not refuse here; it is left to the controller's own flag
    // below.
    if ((ldInfo.get(drovex::ldinfo::kProgActive) & drovex::ldinfo::kOpErase) != 0) {
        return false;
    }
    // Both must hold: a caller without full access sees the action as not allowed even when the
    // controller would permit it.
    return fullAccess && ldInfo.get(drovex::ldinfo::kAllowDelete) != 0;
}

} // namespace

namespace vdops {

// Builds the answer from a single record read, and sends nothing that changes the drive. A failed
// read answers through commandFailure before any part of the descriptor is built.
Status deleteDescriptor(const VirtualDriveRequest& r, support::Reply& reply, json::Object& response)
{
    std::vector<std::uint8_t> ldInfo;
    const int status = vdops::readLdInfo(r, ldInfo);
    if (status != 0) {
        return r.commandFailure(reply, status);
    }
    // The record is made from the vector's pointer and size, so readLdInfo has to have filled the
    // vector first.
    const bool allowed = deleteAllowed(drovex::ConstRecord(ldInfo.data(), ldInfo.size()), r.fullAccess);
    json::Object descriptor = vdops::descriptorHead(r.target.uri, JC::TYPE_DELETE);
    // The action list and the flag list run in parallel: the single flag belongs to START. An
    // action added to one needs its flag at the same position in the other.
    json::Object properties = vdops::propertiesHead(JC::TYPE_DELETE, {JC::ACTION_START}, {allowed});
    properties[JC::IS_PROGRESS_AVAILABLE] = json::Boolean(false);
    properties[JC::STATE] = json::String(JC::NONE);
    descriptor[JC::PROPERTIES] = properties;
    // The parameters appear only together with an allowed action, so a drive that may not be
    // deleted shows its properties alone.
    if (allowed) {
        json::Object parameters;
        parameters[JC::IS_DESTRUCTIVE] = json::Boolean(false);
        descriptor[JC::PARAMETERS] = parameters;
    }
    return model::answerDescriptor(reply, response, descriptor);
}

} // namespace vdops

Status VirtualDriveOperationsPlugin::getVirtualDriveDeleteOp(const RequestTarget& params,
                                                             const json::Object& /*request*/,
                                                             json::Object& response)
{
    static const FramePolicy policy = {"plugins::VirtualDriveOperationsPlugin::getVirtualDriveDeleteOp"};
    return frame(policy, params, response, [&](const VirtualDriveRequest& r, support::Reply& reply) {
        return vdops::deleteDescriptor(r, reply, response);
    });
}

// The checks run in a fixed order: the drive's record, its delete flag, the declared body, the
// operating system guard, then the purge choice. Each refusal returns before the command, so a
// refused request leaves the drive untouched.
Status VirtualDriveOperationsPlugin::deleteVirtualDriveOp(const RequestTarget& params,
                                                          const json::Object& request, json::Object& response)
{
    static const FramePolicy policy = {"plugins::VirtualDriveOperationsPlugin::deleteVirtualDriveOp"};
    utils::formatted_log_t(utils::CRITICAL, "*****deleteVirtualDriveOp********");
    return frame(policy, params, response, [&](const VirtualDriveRequest& r, support::Reply& reply) {
        std::vector<std::uint8_t> ldInfo;
        int status = vdops::readLdInfo(r, ldInfo);
        if (status != 0) {
            return r.commandFailure(reply, status);
        }
        // Answered before the body is examined, so a drive the controller will not delete gets
        // this answer whatever the body holds.
        if (drovex::ConstRecord(ldInfo.data(), ldInfo.size()).get(drovex::ldinfo::kAllowDelete) == 0) {
            return reply.invalidUriParameterUnprocessable();
        }
        // The declared body, once the virtual drive has answered for itself.
        if (!support::keepsDeclaredBody(params, *getHTTPCommand(), reply)) {
            // The check has already put its refusal into the reply; only the status is handed on.
            return reply.status();
        }
        const bool destructive = vdops::destructiveConfirmed(request);
        // Only an operating system drive needs the confirmation. With "isDestructive" unconfirmed
        // such a drive is refused, while any other drive goes on without it.
        if (vdops::holdsOperatingSystem(r) && !destructive) {
            return reply.osVirtualDriveNotConfirmed("Virtual Drive cannot be deleted");
        }
        bool purge = false;
        if (vdops::controllerGeneration(r) == GENERATION_WITH_PURGE) {
            // Required there: without it nothing is sent.
            const json::Boolean* purgeCache =
                json::find<json::Boolean>(request, JC::PARAMETERS, JC::IS_PURGECACHE);
            // A null pointer means no boolean was found at that path. An explicit false is a found
            // value and passes, so the caller has to choose but may choose either way.
            if (purgeCache == nullptr) {
                const std::string path = support::parameterPath(JC::IS_PURGECACHE);
                const support::RuleBreach breach = {path, support::takenBy(support::boolean(path)),
                                                    "nothing"};
                return reply.refusedBecause(&support::Reply::invalidRequestBodyParameter, breach.text());
            }
            purge = purgeCache->Value();
        }
        // The choice travels as a number: true is sent as 1, and false, or a generation that takes
        // no choice, as 0.
        status = r.table().deleteLogicalDrive(r.controllerId.value(), r.targetId.value(), purge ? 1 : 0,
                                              r.server(), r.session());
        if (status != 0) {
            return r.commandFailure(reply, status);
        }
        return reply.success();
    });
}

} // namespace plugins
