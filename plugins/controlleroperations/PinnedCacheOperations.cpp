// The pinned cache of a controller: its descriptor (GET
// .../operations/PINNED-CACHE, DISCARD allowed while the controller holds
// pinned cache) and its one action (POST DISCARD).
#include "plugins/controlleroperations/ControllerOperationsPlugin.h"
#include "plugins/model/OperationDescriptor.h"
#include "plugins/support/BodyContract.h"
#include "plugins/support/MemberReads.h"

#include "common/JsonConstants.h"
#include "controllerlib/CommandHelperInfo.h"
#include "controllerlib/RecordAccess.h"
#include "controllerlib/records/CtrlInfo.h"
#include "utils/Logger.h"
#include "json/Elements.h"

#include <vector>

namespace plugins {

using namespace ctrlops;
using JC = constants::JsonConstants;
using Status = http::HTTPCommand::HTTPStatus_;

namespace {

const char* const ACTION_DISCARD = "DISCARD";
// The discard command names no virtual drive: the whole pinned cache.
constexpr std::uint8_t ALL_TARGETS = 0xFF;

} // namespace

// Of all the properties only the allowed flag depends on the controller. The object is begun
// before the read, but a failed read drops it, since the descriptor is handed over only at the
// end.
Status ControllerOperationsPlugin::getPinnedCacheInfo(const RequestTarget& params,
                                                      const json::Object& /*request*/, json::Object& response)
{
    static const FramePolicy policy = {"plugins::ControllerOperationsPlugin::getPinnedCacheInfo",
                                       {FrameCheck::Server, FrameCheck::Table, FrameCheck::Controller}};
    return frame(policy, params, response, [&](const FrameRequest& r, support::Reply& reply) {
        json::Object descriptor = model::descriptorHead(r.requestUri, r.controllerUri(), JC::TYPE_CONTROLLER);
        json::Object props;
        props[JC::TYPE] = json::String(JC::TYPE_PINNED_CACHE);
        props[JC::SUB_TYPE] = json::String(JC::NONE);
        const json::Array actions = model::texts({ACTION_DISCARD});
        props[JC::ACTION] = actions;

        // The command gets a bare pointer, so the buffer must have the full size of the info
        // record.
        std::vector<std::uint8_t> info(drovex::ctrlinfo::kSize, 0);
        const int status = r.table->getControllerInfo(r.controllerId.value(), info.data(), r.serverId.c_str(),
                                                      r.sessionId.c_str());
        if (status != 0) {
            return r.commandFailure(reply, status);
        }
        const bool pinned =
            drovex::ConstRecord(info.data(), info.size()).flag(drovex::ctrlinfo::kStatusCacheIsPinned);
        // One flag for the one action in the list above. A second action would need its own flag
        // here, at the same position.
        props[JC::IS_ALLOWED] = model::flags({pinned});
        props[JC::IS_PROGRESS_AVAILABLE] = json::Boolean(false);
        props[JC::STATE] = json::String(JC::NONE);
        // Built from the action list itself, unlike the allowed flags, which are written out by
        // hand.
        props[JC::IS_REBOOT_REQUIRED] = model::notRebootRequired(actions);
        descriptor[JC::PROPERTIES] = props;
        return model::answerDescriptor(reply, response, descriptor);
    });
}

// Checks the body's shape, then the action, then sends the command. The pinned flag is not read
// first, so a DISCARD is sent even when the descriptor would show it as not allowed, and the
// status of the command decides the answer.
Status ControllerOperationsPlugin::postPinnedCacheInfo(const RequestTarget& params,
                                                       const json::Object& request, json::Object& response)
{
    // The null name means that runFrame logs no entry for this handler. The bad-controller answer
    // given here equals the frame's default, the 404.
    static const FramePolicy policy = {nullptr,
                                       {FrameCheck::Server, FrameCheck::Table, FrameCheck::Controller},
                                       &support::Reply::schemaValidationErrorNotFound};
    return frame(policy, params, response, [&](const FrameRequest& r, support::Reply& reply) {
        // The declared body, once the controller has answered for itself.
        if (!support::keepsDeclaredBody(params, *getHTTPCommand(), reply)) {
            // keepsDeclaredBody has already put the refusal on the reply, so only its status is
            // passed on.
            return reply.status();
        }
        // A missing "action", one that is no text and any text but DISCARD.
        if (support::textAt(request, JC::ACTION) != ACTION_DISCARD) {
            // Refused before the command, because a discard covers the whole pinned cache and must
            // not follow from a mistyped action.
            return reply.operationNotAllowed();
        }
        // Takes no drive from the request: ALL_TARGETS fills the place of the target, so naming a
        // single virtual drive in the body would not narrow the discard.
        const int status = r.table->discardPinnedCache(r.controllerId.value(), ALL_TARGETS,
                                                       r.serverId.c_str(), r.sessionId.c_str());
        if (status != 0) {
            utils::formatted_log_t(utils::ERROR, "nRetValue:  %1% ") % status;
            return r.commandFailure(reply, status);
        }
        return reply.success();
    });
}

} // namespace plugins
