// The PROTECTION operation of a drive group: whether protection information
// may be switched off, and switching it off on the drive group's first
// virtual drive.
#include "plugins/drivegroupoperations/DriveGroupOperationPlugin.h"

#include "common/JsonConstants.h"
#include "controllerlib/CommandHelperInfo.h"
#include "controllerlib/records/LogicalDrive.h"
#include "plugins/drivegroupoperations/ScanEntry.h"
#include "plugins/logicaldrive/VirtualDriveListBuilder.h"
#include "plugins/model/DriveGroupReads.h"
#include "plugins/model/OperationDescriptor.h"
#include "plugins/physicaldisk/RecommendedGroupOperationsBuilder.h"
#include "plugins/support/BodyContract.h"
#include "plugins/support/CommandTable.h"
#include "plugins/support/Reply.h"
#include "plugins/support/RequestContext.h"
#include "utils/Logger.h"
#include "json/Elements.h"

#include <vector>

namespace plugins {

using JC = constants::JsonConstants;
using HTTP = http::HTTPCommand;

// Describes the operation under the request's own URI. The null scan in the call makes
// describeProtection read the array scan itself.
DriveGroupOperationPlugin::Status DriveGroupOperationPlugin::getDriveGroupProtectionOperation(
    const RequestTarget& params, const json::Object& /*request*/, json::Object& response)
{
    return describeProtection(params, {getHTTPCommand()->getRequestURI(), nullptr}, response);
}

// Builds the descriptor in a local object and hands it over only at the end, so an early return
// leaves no half-filled description in the response. The protection value comes from the group's
// entry in the array scan. A group whose protection cannot be switched off is still described,
// with IS_ALLOWED false, and not answered with an error.
DriveGroupOperationPlugin::Status
DriveGroupOperationPlugin::describeProtection(const RequestTarget& params, const model::DescriptorCall& call,
                                              json::Object& response)
{
    // 1.
    LOG_FUNCTION_ENTRY();
    support::Reply reply(response);
    // 2-3.
    static const model::OpeningPolicy policy = model::driveGroupOpening(
        {model::OpeningStep::Server, model::OpeningStep::Controller, model::OpeningStep::Element},
        &support::Reply::schemaValidationError, &support::Reply::schemaValidationErrorNotFound);
    model::OperationTarget t;
    // On false the refusal is already in reply, so only its status is passed on.
    if (!model::readTarget(*getHTTPCommand(), params, policy, reply, t)) {
        return reply.status();
    }
    // 4-5.
    const json::Object scan = call.scan != nullptr ? *call.scan : model::readScan(t);
    json::Object found;
    // The id is widened to 64 bits for the search. The entry left in found is the one the
    // protection value is read from below.
    if (!model::findByName(model::driveGroupsOf(scan), static_cast<std::uint64_t>(t.driveGroupId), 64,
                           found)) {
        return reply.operationNotAllowed();
    }
    // 6.
    t.table = support::commandTable();
    // The table is fetched after the group has been found, so an unknown drive group is answered
    // before a missing table is.
    if (t.table == nullptr) {
        return reply.repositoryNotInitialized();
    }
    // 7.
    const std::string upon = model::cutAt(call.selfUri, "/operations/PROTECTION");
    // The self URI cut at the operation's suffix names the drive group, the element this operation
    // acts on. The controller read below gets the same text.
    json::Object descriptor = model::descriptorHead(call.selfUri, upon, JC::TYPE_DRIVE_GROUP);
    json::Object properties;
    properties[JC::TYPE] = json::String(JC::TYPE_PROTECTION);
    properties[JC::SUB_TYPE] = json::String(JC::NONE);
    // 8.
    std::vector<std::uint8_t> ctrlInfo;
    if (!model::readControllerInfo(t, upon, reply, ctrlInfo)) {
        return reply.status();
    }
    // 9.
    const std::uint8_t protection = dgops::readScanEntry(found).dataProtection;
    // The cast makes the log show a number; a std::uint8_t would be printed as a character.
    utils::formatted_log_t(utils::DEBUG, "nIsPIEnableDG:%1%") % static_cast<unsigned>(protection);
    // 10-12.
    const json::Array actions = model::texts({JC::ACTION_DISABLE});
    properties[JC::ACTION] = actions;
    properties[JC::IS_PROGRESS_AVAILABLE] = json::Boolean(false);
    // All three conditions must hold. A protection value of 0 leaves nothing to switch off: with
    // full access and isBk true, a value of 1 gives true and a value of 0 gives false.
    const bool allowed = t.fullAccess && protection != 0 && model::isBk(t);
    properties[JC::IS_ALLOWED] = model::flags({allowed});
    // Derived from the same array as ACTION, so the two members cannot drift apart when an action
    // is added.
    properties[JC::IS_REBOOT_REQUIRED] = model::notRebootRequired(actions);
    properties[JC::STATE] = json::String(JC::NONE);
    // 13.
    descriptor[JC::PROPERTIES] = properties;
    return model::answerDescriptor(reply, response, descriptor);
}

// Goes from the target through body, action, drive group, command table and first virtual drive to
// that drive's own permission. Each step returns on failure before the next is tried, so the
// command that changes the drive is reached only when all of them have passed.
DriveGroupOperationPlugin::Status DriveGroupOperationPlugin::postDriveGroupProtectionOperation(
    const RequestTarget& params, const json::Object& request, json::Object& response)
{
    // 1.
    LOG_FUNCTION_ENTRY();
    support::Reply reply(response);
    // 2.
    static const model::OpeningPolicy policy = model::driveGroupOpening(
        {model::OpeningStep::Server, model::OpeningStep::Controller, model::OpeningStep::Element},
        &support::Reply::schemaValidationError, &support::Reply::schemaValidationErrorNotFound);
    model::OperationTarget t;
    if (!model::readTarget(*getHTTPCommand(), params, policy, reply, t)) {
        return reply.status();
    }
    // 3. A missing or mistyped action is no DISABLE either.
    // (The declared body: a text, DISABLE.)
    if (!support::keepsDeclaredBody(params, *getHTTPCommand(), reply)) {
        return reply.status();
    }
    const auto action = request.Find(JC::ACTION);
    // The test for the end must come before the element is touched, and the type test before the
    // CastTo below, which needs a text.
    if (action == request.end() || !action->element.Is<json::String>()) {
        return reply.operationNotAllowed();
    }
    // A text other than DISABLE gets a different refusal from a missing or mistyped action.
    if (action->element.CastTo<json::String>().Value() != JC::ACTION_DISABLE) {
        return reply.operationNotAllowedWithOk();
    }
    // 4-5.
    utils::formatted_log_t(utils::DEBUG, "nDriveGroupId:%1%") % t.driveGroupId;
    json::Object found;
    // Only the group's presence counts here. Unlike the descriptor, nothing is read from found,
    // because the permission comes from the virtual drive's record.
    if (!model::findByName(model::driveGroupsOf(model::readScan(t)),
                           static_cast<std::uint64_t>(t.driveGroupId), 64, found)) {
        return reply.operationNotAllowed();
    }
    // 6.
    t.table = support::commandTable();
    if (t.table == nullptr) {
        return reply.repositoryNotInitialized();
    }
    // 7-8. A drive group without a virtual drive is not acted on.
    std::uint8_t targetId = 0;
    // The return value has to be tested: targetId starts at 0, which by itself does not tell "none
    // found" from a drive with id 0.
    if (!logicaldrive::firstVirtualDrive(*this, &physicaldisk::recommendedGroupOperations, t, targetId)) {
        return reply.elementNotFoundAt(t.requestUri);
    }
    utils::formatted_log_t(utils::DEBUG, "nDeviceId:%1%") % static_cast<unsigned>(targetId);
    // 9.
    std::vector<std::uint8_t> ldInfo(drovex::ldinfo::kSize, 0);
    // The call gets a bare pointer and no length, so the buffer must already have its full kSize
    // bytes.
    int status = t.table->getLogicalDriveInfo(t.controllerId, targetId, ldInfo.data(), t.serverId.c_str(),
                                              t.session.c_str());
    if (status != 0) {
        utils::formatted_log_t(utils::DEBUG, "LD INFo failed");
        utils::formatted_log_t(utils::ERROR, "nRetValue:  %1% ") % status;
        return support::answerCommandFailure(reply, *t.table, status, t.requestUri);
    }
    // 10.
    const bool mayDisable =
        drovex::ConstRecord(ldInfo.data(), ldInfo.size()).flag(drovex::ldinfo::kAllowDisablePi);
    utils::formatted_log_t(utils::DEBUG, "mrLdInfo.allowedOps.disablePI:%1%") % mayDisable;
    // The flag comes from the record read just above, so it shows the drive's state at this
    // request and not that of an earlier descriptor.
    if (!mayDisable) {
        return reply.operationNotAllowedWithOk();
    }
    // 11.
    status = t.table->disableProtection(t.controllerId, ldInfo.data(), t.serverId.c_str(), t.session.c_str());
    // The command is given no target id, only the controller and ldInfo, so that record must be
    // the one filled above for the first virtual drive. A failure is answered in the same way as a
    // failed read.
    if (status != 0) {
        utils::formatted_log_t(utils::DEBUG, "disableProtection failed");
        utils::formatted_log_t(utils::ERROR, "nRetValue:  %1% ") % status;
        return support::answerCommandFailure(reply, *t.table, status, t.requestUri);
    }
    // 12.
    return reply.success();
}

} // namespace plugins
