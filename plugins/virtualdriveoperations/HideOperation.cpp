// HIDE: whether the virtual drive may be hidden or shown again, and doing it.
#include "plugins/virtualdriveoperations/VirtualDriveDescriptors.h"
#include "plugins/virtualdriveoperations/VirtualDriveOperationsPlugin.h"

#include "plugins/model/OperationDescriptor.h"
#include "plugins/support/BodyContract.h"
#include "plugins/support/MemberReads.h"
#include "plugins/virtualdriveoperations/VirtualDriveDescriptor.h"
#include "plugins/virtualdriveoperations/VirtualDrivePredicates.h"

#include "common/JsonConstants.h"
#include "controllerlib/CommandHelperInfo.h"
#include "controllerlib/RecordAccess.h"
#include "controllerlib/records/CtrlInfoFields.h"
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

// The flag the hide commands take: 0 names the virtual drive itself.
constexpr std::uint8_t HIDE_THE_VIRTUAL_DRIVE = 0;
// The status with which a controller reports the drive hidden already.
constexpr int HIDDEN_ALREADY = 120;

// Steps shared by GET and POST: the controller must support hiding, then
// the drive's LDInfo. False once answered.
bool readHideRecords(const VirtualDriveRequest& r, support::Reply& reply, std::vector<std::uint8_t>& ldInfo)
{
    // The capability check comes first, so a controller that cannot hide drives answers with an
    // invalid URI parameter and LDInfo is not read. Each false return follows a call that answers
    // through reply, which is why callers can hand back reply.status() without adding an answer of
    // their own.
    std::vector<std::uint8_t> ctrlInfo;
    int status = vdops::readCtrlInfo(r, ctrlInfo);
    if (status != 0) {
        r.commandFailure(reply, status);
        return false;
    }
    if (drovex::ConstRecord(ctrlInfo.data(), ctrlInfo.size())
            .get(drovex::ctrlinfo::kLdOperationsSupportHideVD) == 0) {
        reply.invalidUriParameter();
        return false;
    }
    utils::formatted_log_t(utils::DEBUG, "nLdId:%1%") % static_cast<unsigned>(r.targetId.value());
    // Callers may use ldInfo only after a true return: on the two exits above it has not been
    // touched yet, and on a failed read the status has already been turned into the answer.
    status = vdops::readLdInfo(r, ldInfo);
    if (status != 0) {
        utils::formatted_log_t(utils::DEBUG, "LD INFo failed");
        r.commandFailure(reply, status);
        return false;
    }
    return true;
}

} // namespace

namespace vdops {

Status hideDescriptor(const VirtualDriveRequest& r, support::Reply& reply, json::Object& response)
{
    std::vector<std::uint8_t> ldInfo;
    if (!readHideRecords(r, reply, ldInfo)) {
        return reply.status();
    }
    const drovex::ConstRecord record(ldInfo.data(), ldInfo.size());
    // Permission to hide and permission to show again come from two separate fields of the record;
    // neither is derived from the other.
    const bool hide = record.get(drovex::ldinfo::kAllowHide) != 0;
    const bool unhide = record.get(drovex::ldinfo::kAllowUnhide) != 0;
    utils::formatted_log_t(utils::DEBUG, "bkLdInfo.allowedOpsExt.hideLD:%1%") % (hide ? 1 : 0);
    utils::formatted_log_t(utils::DEBUG, "bkLdInfo.allowedOpsExt.unhideLD:%1%") % (unhide ? 1 : 0);
    json::Object descriptor = vdops::descriptorHead(r.target.uri, JC::TYPE_HIDE);
    // Actions and flags pair up by position, so both lists must keep the same order. A flag needs
    // full access as well as the record's permission: with hide true, unhide false and full access
    // the flags are {true, false}; without full access they are {false, false}.
    json::Object properties = vdops::propertiesHead(JC::TYPE_HIDE, {JC::ACTION_HIDE, JC::ACTION_UN_HIDE},
                                                    {r.fullAccess && hide, r.fullAccess && unhide});
    // State and progress flag are constants here, not values from the record, because this
    // operation reports no running state.
    properties[JC::STATE] = json::String(JC::NONE);
    properties[JC::IS_PROGRESS_AVAILABLE] = json::Boolean(false);
    descriptor[JC::PROPERTIES] = properties;
    return model::answerDescriptor(reply, response, descriptor);
}

} // namespace vdops

Status VirtualDriveOperationsPlugin::getVDHideOperation(const RequestTarget& params,
                                                        const json::Object& /*request*/,
                                                        json::Object& response)
{
    static const FramePolicy policy = {"plugins::VirtualDriveOperationsPlugin::getVDHideOperation"};
    return frame(policy, params, response, [&](const VirtualDriveRequest& r, support::Reply& reply) {
        return vdops::hideDescriptor(r, reply, response);
    });
}

Status VirtualDriveOperationsPlugin::postVDHideOperation(const RequestTarget& params,
                                                         const json::Object& request, json::Object& response)
{
    static const FramePolicy policy = {"plugins::VirtualDriveOperationsPlugin::postVDHideOperation"};
    return frame(policy, params, response, [&](const VirtualDriveRequest& r, support::Reply& reply) {
        std::vector<std::uint8_t> ldInfo;
        if (!readHideRecords(r, reply, ldInfo)) {
            return reply.status();
        }
        // The hide commands name the drive by this value from the start of LDInfo, not by
        // r.targetId as the initialization commands do. That makes the record read above a
        // precondition of both branches below, not just a check that the drive answers.
        const auto reference =
            static_cast<std::uint32_t>(drovex::ConstRecord(ldInfo.data(), ldInfo.size()).get(0, 4));
        // The declared body, once the virtual drive has answered for itself.
        if (!support::keepsDeclaredBody(params, *getHTTPCommand(), reply)) {
            return reply.status();
        }
        const std::string action = support::textAt(request, JC::ACTION);
        if (action == JC::ACTION_HIDE) {
            const int status = r.table().setVirtualDriveHidden(
                r.controllerId.value(), reference, HIDE_THE_VIRTUAL_DRIVE, r.server(), r.session());
            // This test has to stand before the general one below: 120 is nonzero too and would
            // otherwise go out as a plain command failure. Status 0 passes both tests and ends in
            // success, while a status such as 5 skips this one and fails at the next.
            if (status == HIDDEN_ALREADY) {
                // Counts as done: the mapped status with 200.
                return model::commandFailureWithOk(reply, r.target, status);
            }
            if (status != 0) {
                utils::formatted_log_t(utils::DEBUG, "Virtual drive Hide  Set failed");
                return r.commandFailure(reply, status);
            }
            return reply.success();
        }
        if (action == JC::ACTION_UN_HIDE) {
            const int status = r.table().clearVirtualDriveHidden(
                r.controllerId.value(), reference, HIDE_THE_VIRTUAL_DRIVE, r.server(), r.session());
            // Showing the drive again has no status that counts as done already; here even 120 is
            // a failure like any other nonzero value.
            if (status != 0) {
                utils::formatted_log_t(utils::DEBUG, "Virtual drive Hide Clear failed");
                return r.commandFailure(reply, status);
            }
            return reply.success();
        }
        // Reached by any action other than the two above, before a hide command has been sent, so
        // the drive stays as it was.
        return reply.invalidRequestBodyParameter();
    });
}

} // namespace plugins
