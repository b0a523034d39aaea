// The link-speed and lane-speed descriptors of a controller (GET
// .../operations/LINK-SPEED and .../operations/LANE-SPEED): the one action
// "SET", allowed as the controller's information record announces it.
#include "plugins/controlleroperations/ControllerOperationsPlugin.h"
#include "plugins/model/OperationDescriptor.h"

#include "common/JsonConstants.h"
#include "controllerlib/CommandHelperInfo.h"
#include "controllerlib/RecordAccess.h"
#include "controllerlib/records/CtrlInfo.h"
#include "json/Elements.h"

#include <vector>

namespace plugins {

using namespace ctrlops;
using JC = constants::JsonConstants;
using Status = http::HTTPCommand::HTTPStatus_;

namespace {

// CtrlInfo into `info`; the command's status.
int readControllerInfo(const FrameRequest& r, std::vector<std::uint8_t>& info)
{
    // Sizes and clears the buffer whatever the caller passed in, because the command writes
    // through a bare pointer and needs the full record length behind it.
    info.assign(drovex::ctrlinfo::kSize, 0);
    return r.table->getControllerInfo(r.controllerId.value(), info.data(), r.serverId.c_str(),
                                      r.sessionId.c_str());
}

} // namespace

// Needs a single controller read: one flag of the information record, combined with the session's
// access, decides whether SET is allowed. A controller that cannot set the speed still gets a full
// descriptor, with the action listed and its flag false.
Status ControllerOperationsPlugin::getControllerLinkSpeedOperations(const RequestTarget& params,
                                                                    const json::Object& /*request*/,
                                                                    json::Object& response)
{
    static const FramePolicy policy = {
        "plugins::ControllerOperationsPlugin::getControllerLinkSpeedOperations",
        {FrameCheck::Server, FrameCheck::Table, FrameCheck::Controller}};
    return frame(policy, params, response, [&](const FrameRequest& r, support::Reply& reply) {
        std::vector<std::uint8_t> info;
        const int status = readControllerInfo(r, info);
        // The record counts only after status 0. The cleared buffer would otherwise read as a
        // controller that does not support the setting, and a failed read would look like a valid
        // answer.
        if (status != 0) {
            return r.commandFailure(reply, status);
        }
        const bool settable = drovex::ConstRecord(info.data(), info.size())
                                  .flag(drovex::ctrlinfo::kAdapterOperations2SupportSetLinkSpeed);
        json::Object descriptor = model::descriptorHead(r.requestUri, r.controllerUri(), JC::TYPE_PHY);
        // A reference to the member inside the descriptor: the assignments below change the
        // descriptor itself, so the properties need not be stored into it at the end.
        json::Object& properties = descriptor[JC::PROPERTIES];
        properties[JC::TYPE] = json::String(JC::TYPE_LINK_SPEED);
        properties[JC::SUB_TYPE] = json::String(JC::NONE);
        // Kept in a variable because the reboot-required member below is built from the same list.
        const json::Array actions = model::texts({JC::ACTION_SET});
        properties[JC::ACTION] = actions;
        properties[JC::IS_PROGRESS_AVAILABLE] = json::Boolean(false);
        // One flag for the one action. A controller that supports the setting still yields false
        // for a session without full access.
        properties[JC::IS_ALLOWED] = model::flags({settable && r.fullAccess});
        properties[JC::IS_REBOOT_REQUIRED] = model::notRebootRequired(actions);
        properties[JC::STATE] = json::String(JC::ACTION_NONE);
        return model::answerDescriptor(reply, response, descriptor);
    });
}

// No server-id check, and a bad controller id answers 400 {69637, "failure"}.
Status ControllerOperationsPlugin::getcontrollerLaneSpeed(const RequestTarget& params,
                                                          const json::Object& /*request*/,
                                                          json::Object& response)
{
    static const FramePolicy policy = {"plugins::ControllerOperationsPlugin::getcontrollerLaneSpeed",
                                       {FrameCheck::Table, FrameCheck::Controller},
                                       &support::Reply::invalidElementIdBadRequest};
    return frame(policy, params, response, [&](const FrameRequest& r, support::Reply& reply) {
        std::vector<std::uint8_t> info;
        const int status = readControllerInfo(r, info);
        // As with the link speed, a failed read is answered by its status, so the cleared buffer
        // is not taken for a missing capability.
        if (status != 0) {
            return r.commandFailure(reply, status);
        }
        // Bit 4 of the word at 2120: the lanes' speed can be set.
        const bool settable = drovex::ConstRecord(info.data(), info.size())
                                  .flag(drovex::ctrlinfo::kAdapterOperations5SupportPCIeLanes);
        // The lane speed is described as an operation of the controller, whereas the link-speed
        // descriptor above has the PHY type.
        json::Object descriptor = model::descriptorHead(r.requestUri, r.controllerUri(), JC::TYPE_CONTROLLER);
        json::Object& properties = descriptor[JC::PROPERTIES];
        properties[JC::TYPE] = json::String(JC::TYPE_LANE_SPEED);
        properties[JC::SUB_TYPE] = json::String(JC::NONE);
        // The list is built in place, as this descriptor has no reboot-required member that would
        // need it again.
        properties[JC::ACTION] = model::texts({JC::ACTION_SET});
        properties[JC::IS_PROGRESS_AVAILABLE] = json::Boolean(false);
        // The list must have as many entries as the action list, here one. Its value is the
        // controller's flag alone.
        properties[JC::IS_ALLOWED] = model::flags({settable});
        properties[JC::STATE] = json::String(JC::ACTION_NONE);
        return model::answerDescriptor(reply, response, descriptor);
    });
}

} // namespace plugins
