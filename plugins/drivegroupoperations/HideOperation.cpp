// The HIDE operation of a drive group: whether it may be hidden or shown
// again, and hiding or showing it through its first virtual drive.
#include "plugins/drivegroupoperations/DriveGroupOperationPlugin.h"

#include "common/JsonConstants.h"
#include "controllerlib/CommandHelperInfo.h"
#include "controllerlib/records/CtrlInfo.h"
#include "controllerlib/records/CtrlInfoFields.h"
#include "controllerlib/records/LogicalDrive.h"
#include "plugins/drivegroupoperations/DriveGroupChange.h"
#include "plugins/drivegroupoperations/ScanEntry.h"
#include "plugins/model/DriveGroupReads.h"
#include "plugins/model/OperationDescriptor.h"
#include "plugins/support/BodyContract.h"
#include "plugins/support/CommandTable.h"
#include "plugins/support/Reply.h"
#include "utils/Logger.h"
#include "json/Elements.h"

#include <vector>

namespace plugins {

using JC = constants::JsonConstants;
using HTTP = http::HTTPCommand;

namespace {

// The same width as in prepareDriveGroupChange, so that GET and POST find the same group for a
// given number.
constexpr unsigned kDriveGroupNumberBits = 8;
// Sent with the virtual drive's reference in both directions, so that one drive stands for its
// whole group.
constexpr std::uint8_t kWholeDriveGroup = 1;
// A hide that ends with this status skips the debug line below, yet is still answered as a
// failure.
constexpr int kHideRefused = 120;

// Used directly by the descriptor and handed to prepareDriveGroupChange as the capability by the
// POST, which keeps the two in agreement.
bool canHide(const drovex::ConstRecord& ctrlInfo)
{
    return ctrlInfo.flag(drovex::ctrlinfo::kLdOperationsSupportHideVD);
}

} // namespace

DriveGroupOperationPlugin::Status
DriveGroupOperationPlugin::getDriveGroupHideOperation(const RequestTarget& params,
                                                      const json::Object& /*request*/, json::Object& response)
{
    // The null scan makes describeHide read the array scan itself.
    return describeHide(params, {getHTTPCommand()->getRequestURI(), nullptr}, response);
}

// Goes from the general to the particular: target, controller capability, drive family, the group
// in the scan, then its first virtual drive. The last one supplies the flags, and a failure at an
// earlier step returns before the later commands are sent.
DriveGroupOperationPlugin::Status DriveGroupOperationPlugin::describeHide(const RequestTarget& params,
                                                                          const model::DescriptorCall& call,
                                                                          json::Object& response)
{
    support::Reply reply(response);
    // 1-4.
    // The drive-group identifier is not tested.
    static const model::OpeningPolicy policy = model::driveGroupOpening(
        {model::OpeningStep::Server, model::OpeningStep::Table, model::OpeningStep::Controller},
        &support::Reply::schemaValidationError, &support::Reply::invalidElementId);
    model::OperationTarget t;
    if (!model::readTarget(*getHTTPCommand(), params, policy, reply, t)) {
        return reply.status();
    }
    // 7-8.
    std::vector<std::uint8_t> ctrlInfo(drovex::ctrlinfo::kSize, 0);
    int status =
        t.table->getControllerInfo(t.controllerId, ctrlInfo.data(), t.serverId.c_str(), t.session.c_str());
    // Command failures are reported against the self URI of the call, which need not be the URI of
    // the current request.
    if (status != 0) {
        return support::answerCommandFailure(reply, *t.table, status, call.selfUri);
    }
    // Tested only after the status: a failed read could leave the zeroed record, which would look
    // like a controller without the capability.
    if (!canHide(drovex::ConstRecord(ctrlInfo.data(), ctrlInfo.size()))) {
        return reply.operationNotAllowedServerError();
    }
    // 9.
    // The operation is the Brimlok line's: another family's drive group has none.
    if (!model::isBkOrUnknown(t)) {
        return reply.operationNotAllowedNotFound();
    }
    // 10-11.
    const json::Object scan = call.scan != nullptr ? *call.scan : model::readScan(t);
    const json::Array groups = model::driveGroupsOf(scan);
    utils::formatted_log_t(utils::DEBUG, "jsonArray.Size():%1%") % groups.Size();
    json::Object found;
    // Compared in 8 bits after a cast through 32, so a negative number is not refused beforehand:
    // -1 becomes 4294967295 and is looked up as 255.
    if (!model::findByName(groups, static_cast<std::uint64_t>(static_cast<std::uint32_t>(t.driveGroupId)),
                           kDriveGroupNumberBits, found)) {
        return reply.operationNotAllowed();
    }
    // 12.
    json::Object descriptor = model::descriptorHead(
        call.selfUri, model::cutAt(call.selfUri, "/operations/HIDE"), JC::TYPE_DRIVE_GROUP);
    json::Object properties;
    properties[JC::TYPE] = json::String(JC::TYPE_HIDE);
    properties[JC::SUB_TYPE] = json::String(JC::NONE);
    const json::Array actions = model::texts({JC::ACTION_HIDE, JC::ACTION_UN_HIDE});
    // HIDE comes first and UN_HIDE second; the flags below follow this order.
    properties[JC::ACTION] = actions;
    // 13-14. A drive group without a logical drive is described as with a zeroed record.
    const dgops::ScanEntry entry = dgops::readScanEntry(found);
    std::vector<std::uint8_t> ldInfo(drovex::ldinfo::kSize, 0);
    // front() on an empty list would be undefined. Skipping the read leaves the record zeroed, so
    // neither action is offered for such a group.
    if (!entry.targetIds.empty()) {
        status = t.table->getLogicalDriveInfo(t.controllerId, entry.targetIds.front(), ldInfo.data(),
                                              t.serverId.c_str(), t.session.c_str());
        if (status != 0) {
            return support::answerCommandFailure(reply, *t.table, status, call.selfUri);
        }
    }
    // 15.
    const drovex::ConstRecord ld(ldInfo.data(), ldInfo.size());
    // Both flags come from the virtual drive's record, not from the controller's: the controller
    // says whether hiding exists at all, the record whether it applies now.
    const bool hide = ld.flag(drovex::ldinfo::kAllowHide);
    const bool unhide = ld.flag(drovex::ldinfo::kAllowUnhide);
    utils::formatted_log_t(utils::DEBUG, "bkLdInfo.allowedOpsExt.hideLD:%1%") % hide;
    utils::formatted_log_t(utils::DEBUG, "bkLdInfo.allowedOpsExt.unhideLD:%1%") % unhide;
    // With full access and a record that allows only hiding, the result is {true, false}; without
    // full access it is {false, false}, although the record is the same.
    properties[JC::IS_ALLOWED] = model::flags({t.fullAccess && hide, t.fullAccess && unhide});
    properties[JC::IS_REBOOT_REQUIRED] = model::notRebootRequired(actions);
    properties[JC::IS_PROGRESS_AVAILABLE] = json::Boolean(false);
    properties[JC::STATE] = json::String(JC::NONE);
    // 16.
    descriptor[JC::PROPERTIES] = properties;
    return model::answerDescriptor(reply, response, descriptor);
}

// The target and capability are settled before the body is looked at, so a controller that cannot
// hide is reported even when the body is bad too. The action is read before the virtual drive, so
// a bad action costs no further drive command.
DriveGroupOperationPlugin::Status
DriveGroupOperationPlugin::postDriveGroupHideOperation(const RequestTarget& params,
                                                       const json::Object& request, json::Object& response)
{
    LOG_FUNCTION_ENTRY();
    support::Reply reply(response);
    // 1-2.
    model::OperationTarget t;
    // From here on `t` holds the command table and ids that the later steps need.
    if (!dgops::prepareDriveGroupChange(*getHTTPCommand(), params, canHide, reply, t)) {
        return reply.status();
    }
    // 3. The declared body, then the action.
    if (!support::keepsDeclaredBody(params, *getHTTPCommand(), reply)) {
        return reply.status();
    }
    const auto member = request.Find(JC::ACTION);
    // The end test must come first, because an absent member has no element to inspect; the type
    // test then protects the cast to String.
    if (member == request.end() || !member->element.Is<json::String>()) {
        return reply.invalidInput();
    }
    const std::string action = member->element.CastTo<json::String>().Value();
    // One flag carries the choice from here on: true selects the set command, false the clear
    // command, which is why other texts must be refused before it is used.
    const bool hide = action == JC::ACTION_HIDE;
    if (!hide && action != JC::ACTION_UN_HIDE) {
        // An action that names neither is refused, not taken as nothing to do.
        return reply.invalidInput();
    }
    // 4-5.
    std::vector<std::uint8_t> ldInfo;
    // Only the first virtual drive is read, even when the group has several.
    if (!dgops::readFirstVirtualDrive(*this, t, reply, ldInfo)) {
        return reply.status();
    }
    // The reference is the 32-bit value at offset 0 of the record just read. The commands below
    // take it in place of the target id, which is why the record has to be read first.
    const auto reference =
        static_cast<std::uint32_t>(drovex::ConstRecord(ldInfo.data(), ldInfo.size()).u32(0));
    // The two commands take the same arguments and differ only in direction, so their status can
    // be handled together.
    const int status = hide ? t.table->setVirtualDriveHidden(t.controllerId, reference, kWholeDriveGroup,
                                                             t.serverId.c_str(), t.session.c_str())
                            : t.table->clearVirtualDriveHidden(t.controllerId, reference, kWholeDriveGroup,
                                                               t.serverId.c_str(), t.session.c_str());
    if (status != 0) {
        // Only the logging differs by direction and status; each non-zero status reaches
        // changeFailed.
        if (!hide) {
            utils::formatted_log_t(utils::DEBUG, "Drive Group Hide Clear failed");
        } else if (status != kHideRefused) {
            utils::formatted_log_t(utils::DEBUG, "Drive Group Hide Set failed");
        }
        return dgops::changeFailed(t, reply, status);
    }
    return reply.success();
}

} // namespace plugins
