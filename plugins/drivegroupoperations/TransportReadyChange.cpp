// The TRANSPORT-READY POST: sets (with the handling of the dedicated spares)
// or clears the transport-ready mark of a drive group through its first
// virtual drive.
#include "plugins/drivegroupoperations/DriveGroupOperationPlugin.h"

#include "common/JsonConstants.h"
#include "controllerlib/CommandHelperInfo.h"
#include "controllerlib/records/CtrlInfoFields.h"
#include "plugins/drivegroupoperations/DriveGroupChange.h"
#include "plugins/support/BodyContract.h"
#include "utils/Logger.h"
#include "json/Elements.h"

#include <vector>

namespace plugins {

using JC = constants::JsonConstants;

namespace {

// These numbers go to the command as they are. Since 0 means all spares, a mode left at zero would
// be a real choice and not "unset", so the text has to be matched explicitly.
constexpr std::uint8_t kModeAll = 0;
constexpr std::uint8_t kModeNone = 1;
constexpr std::uint8_t kModeExclusiveOnly = 2;

// "parameters"."dedicatedHotSpareTransportMode" as the command's mode; false
// when missing or no mode the descriptor offers (never read as "ALL").
bool transportMode(const json::Object& request, std::uint8_t& mode)
{
    const json::String* found = json::find<json::String>(request, JC::PARAMETERS, JC::DHSP_TRANSPORT_MODE);
    if (found == nullptr) {
        return false;
    }
    const std::string& text = found->Value();
    if (text == JC::NONE) {
        mode = kModeNone;
    } else if (text == JC::ACTION_INCLUDE_EDHSP) {
        mode = kModeExclusiveOnly;
    } else if (text == JC::ACTION_INCLUDE_ALL) {
        mode = kModeAll;
    } else {
        // The mode is left untouched here, so a caller must not use it after a false return.
        return false;
    }
    return true;
}

} // namespace

// Checks the target and the controller's capability, then the body, and branches on the action.
// SET and CLEAR both read the first virtual drive's record right before their command and pass
// that record on, as neither command takes a target id.
DriveGroupOperationPlugin::Status
DriveGroupOperationPlugin::postTransportRedyOperation(const RequestTarget& params,
                                                      const json::Object& request, json::Object& response)
{
    // 1.
    LOG_FUNCTION_ENTRY();
    support::Reply reply(response);
    // 2-10.
    model::OperationTarget t;
    // A controller whose maximum of transportable drives is 0 does not have the capability.
    const dgops::Capability transportable = [](const drovex::ConstRecord& ctrlInfo) {
        return ctrlInfo.get(drovex::ctrlinfo::kMaxTransportableLds) != 0;
    };
    // On success t holds the controller, server, session and command table that the commands below
    // use.
    if (!dgops::prepareDriveGroupChange(*getHTTPCommand(), params, transportable, reply, t)) {
        return reply.status();
    }
    // 11. A missing or mistyped action is bad input.
    if (!support::keepsDeclaredBody(params, *getHTTPCommand(), reply)) {
        return reply.status();
    }
    const json::String* actionText = json::find<json::String>(request, JC::ACTION);
    if (actionText == nullptr) {
        return reply.invalidInput();
    }
    const std::string& action = actionText->Value();
    // Starts empty; readFirstVirtualDrive has to succeed before its data pointer is given to a
    // command.
    std::vector<std::uint8_t> ldInfo;
    if (action == JC::ACTION_SET) {
        // 12.
        std::uint8_t mode = kModeAll;
        // The mode is settled before the drive is read, so bad input costs no controller command
        // here. The starting value is not sent, as a true return has overwritten it.
        if (!transportMode(request, mode)) {
            return reply.invalidInput();
        }
        if (!dgops::readFirstVirtualDrive(*this, t, reply, ldInfo)) {
            return reply.status();
        }
        const int status = t.table->setTransportReady(t.controllerId, ldInfo.data(), mode, t.serverId.c_str(),
                                                      t.session.c_str());
        // The log tells the two commands apart; the answer itself is made by changeFailed from the
        // status.
        if (status != 0) {
            utils::formatted_log_t(utils::DEBUG, "Transport Ready Set failed");
            return dgops::changeFailed(t, reply, status);
        }
        return reply.success();
    }
    // Clearing needs no mode, so the spare parameter is not looked at in this branch.
    if (action == JC::ACTION_CLEAR) {
        // 14.
        if (!dgops::readFirstVirtualDrive(*this, t, reply, ldInfo)) {
            return reply.status();
        }
        const int status = t.table->clearTransportReady(t.controllerId, ldInfo.data(), t.serverId.c_str(),
                                                        t.session.c_str());
        if (status != 0) {
            utils::formatted_log_t(utils::DEBUG, "Transport Ready Clear failed");
            return dgops::changeFailed(t, reply, status);
        }
        return reply.success();
    }
    // Any other action is refused, not taken as nothing to do.
    return reply.invalidInput();
}

} // namespace plugins
