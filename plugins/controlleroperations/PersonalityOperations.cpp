// The personality of a controller (RAID, HBA, SDS, JBOD): its descriptor
// (GET .../operations/PERSONALITY: the personality in force, a pending
// change and the personalities the controller offers from it) and its
// change (POST CHANGE), which the controller applies at its next reboot.
#include "plugins/controlleroperations/ControllerModes.h"
#include "plugins/controlleroperations/ControllerOperationsPlugin.h"
#include "plugins/controlleroperations/ModeVocabulary.h"
#include "plugins/model/OperationDescriptor.h"
#include "plugins/support/BodyContract.h"
#include "plugins/support/MemberReads.h"

#include "common/JsonConstants.h"
#include "controllerlib/CommandHelperInfo.h"
#include "controllerlib/LibStatus.h"
#include "controllerlib/RecordAccess.h"
#include "controllerlib/records/ControllerSettings.h"
#include "controllerlib/records/CtrlInfo.h"
#include "utils/Logger.h"
#include "json/Elements.h"

#include <vector>

namespace plugins {

using namespace ctrlops;
using JC = constants::JsonConstants;
using Status = http::HTTPCommand::HTTPStatus_;

namespace {

namespace pi = drovex::personalityinfo;

// supportPersonalityChange: 0 none, 1 full, 2 read-only.
constexpr std::uint64_t NO_PERSONALITY_CHANGE = 0;
constexpr std::uint64_t FULL_SUPPORT = 1;
constexpr std::uint64_t READ_ONLY_SUPPORT = 2;
// A transition's mask is read as one byte, so eight bits cover it.
constexpr int MASK_BITS = 8;

// The frame of the GET (post false) or the POST.
const FramePolicy& policyOf(bool post)
{
    // The two policies differ only in the name they log. Neither lists the Server check, and a bad
    // controller id answers 400 here where the frame's default is 404. They are static because the
    // function returns a reference, which must outlive the call.
    static const FramePolicy get = {"plugins::ControllerOperationsPlugin::getcontrollerPersonalityInfo",
                                    {FrameCheck::Table, FrameCheck::Controller},
                                    &support::Reply::schemaValidationError};
    static const FramePolicy change = {"plugins::ControllerOperationsPlugin::postcontrollerPersonalityInfo",
                                       {FrameCheck::Table, FrameCheck::Controller},
                                       &support::Reply::schemaValidationError};
    return post ? change : get;
}

// The personality code of a request's mode text; 0 for another text.
std::uint8_t personalityCode(const std::string& mode)
{
    // The texts are compared exactly. The result 0 stands for no match, and the POST refuses it
    // before anything is sent to the controller.
    if (mode == JC::PERSONALITY_DEFAULT_RAID) {
        return pi::kModeRaid;
    }
    if (mode == JC::SDS) {
        return pi::kModeSds;
    }
    if (mode == JC::HBA) {
        return pi::kModeHba;
    }
    if (mode == JC::EPD_PASSTHROUGH_JBOD) {
        return pi::kModeJbod;
    }
    return 0;
}

} // namespace

// Refuses first and builds afterwards: once the support value and the pinned flag have let the
// request through, everything shown comes from the one ControllerModes read, with no further
// command.
Status ControllerOperationsPlugin::getcontrollerPersonalityInfo(const RequestTarget& params,
                                                                const json::Object& /*request*/,
                                                                json::Object& response)
{
    return frame(policyOf(false), params, response, [&](const FrameRequest& r, support::Reply& reply) {
        // 1. - 3. No personality record without personality change.
        ControllerModes m;
        // Must succeed before any other member of m is used; the support value, the pinned flag,
        // the record and both personality codes are all taken from it below.
        const int status = m.read(r);
        if (status != 0) {
            return r.commandFailure(reply, status);
        }
        const std::uint64_t support = m.support;
        if (support == NO_PERSONALITY_CHANGE) {
            return reply.operationNotAllowed();
        }
        // 4.
        if ((support != FULL_SUPPORT && support != READ_ONLY_SUPPORT) || m.pinned) {
            // Read-only support passes, since the personality can still be shown without offering
            // a change. A value such as 3, or a set pinned flag, ends here.
            return reply.operationNotAllowed();
        }
        const drovex::ConstRecord record(m.personality.data(), m.personality.size());
        const std::uint8_t current = m.current;
        const std::uint8_t pending = m.pending;
        // 5.
        json::Array allowedModes;
        // Walks a fixed table of entries: the first byte is the personality an entry starts from,
        // the second a mask of those it leads to. The entries for the current personality are used
        // and the rest skipped.
        for (std::size_t i = 0; i < pi::kTransitionCount; ++i) {
            const std::size_t at = pi::kTransitions + i * pi::kTransitionSize;
            const std::uint8_t code = record.u8(at);
            // Code 0 is tested on its own; otherwise a zero entry would match a current code of 0.
            if (code == 0 || code != current) {
                continue;
            }
            const std::uint8_t mask = record.u8(at + 1);
            // Each set bit is itself a personality code, so a mask of 0x05 gives the codes 1 and
            // 4, in that order, and each is listed by its text.
            for (int bit = 0; bit < MASK_BITS; ++bit) {
                if ((mask & (1u << bit)) != 0) {
                    const std::string text = personalityText(static_cast<std::uint8_t>(1u << bit));
                    utils::formatted_log_t(utils::DEBUG, "getPersonalityMode(val):%1%") % text;
                    allowedModes.Insert(json::String(text));
                }
            }
        }
        // Has to be worked out before the next insert, after which the array is never empty.
        const bool allowed = !allowedModes.Empty() && support == FULL_SUPPORT;
        // Closes the list with the current personality if a change is allowed, and with NONE if
        // not. Two transitions on a controller with full support thus give three entries.
        allowedModes.Insert(json::String(allowed ? personalityText(current) : std::string(JC::NONE)));
        // 6.
        json::Object descriptor = model::descriptorHead(r.requestUri, r.controllerUri(), JC::TYPE_CONTROLLER);
        json::Object props;
        props[JC::TYPE] = json::String(JC::TYPE_PERSONALITY);
        props[JC::ACTION] = model::texts({JC::ACTION_CHANGE});
        props[JC::SUB_TYPE] = json::String(JC::NONE);
        props[JC::STATE] = json::String(pending != 0 ? JC::STATE_PENDING : JC::NONE);
        props[JC::IS_ALLOWED] = model::flags({allowed});
        props[JC::IS_PROGRESS_AVAILABLE] = json::Boolean(false);
        // Sized after the closing entry went in, so there is one flag for each listed mode: three
        // modes, three times true.
        props[JC::IS_REBOOT_REQUIRED] = model::flags(std::vector<bool>(allowedModes.Size(), true));
        json::Object parameters;
        // The member is present only while a change is pending, the same condition that sets the
        // state to pending above.
        if (pending != 0) {
            parameters[JC::PENDING_REQUEST] = json::String(personalityText(pending));
        }
        parameters[JC::ALLOWED_MODE] = allowedModes;
        parameters[JC::MODE] = json::String(personalityText(current));
        descriptor[JC::PROPERTIES] = props;
        descriptor[JC::PARAMETERS] = parameters;
        return model::answerDescriptor(reply, response, descriptor);
    });
}

// The controller is asked before the body is judged: one without personality change, or with the
// pinned flag set, gives that answer even to a malformed body. Only then are the action, the
// parameters and the mode checked, and the set command is the last step.
Status ControllerOperationsPlugin::postcontrollerPersonalityInfo(const RequestTarget& params,
                                                                 const json::Object& request,
                                                                 json::Object& response)
{
    return frame(policyOf(true), params, response, [&](const FrameRequest& r, support::Reply& reply) {
        // 2., 3.
        ControllerModes m;
        int status = m.read(r);
        if (status != 0) {
            return r.commandFailure(reply, status);
        }
        // 4. - 7. A body of another shape is refused as an unknown action is.
        if (m.support == NO_PERSONALITY_CHANGE || m.pinned) {
            return reply.operationNotAllowed();
        }
        // The declared body, once the controller has answered for itself.
        if (!support::keepsDeclaredBody(params, *getHTTPCommand(), reply)) {
            return reply.status();
        }
        const std::string action = support::textAt(request, JC::ACTION);
        utils::formatted_log_t(utils::DEBUG, "strAction:%1%") % action;
        const json::Object* parameters = json::find<json::Object>(request, JC::PARAMETERS);
        // Also guards the next read, which dereferences parameters.
        if (action != JC::ACTION_CHANGE || parameters == nullptr) {
            return reply.operationNotAllowed();
        }
        const std::string mode = support::textAt(*parameters, JC::MODE);
        utils::formatted_log_t(utils::DEBUG, "strMode:%1%") % mode;
        const std::uint8_t code = personalityCode(mode);
        if (code == 0) {
            return reply.operationNotAllowed();
        }
        // 8. - 11.
        utils::formatted_log_t(utils::DEBUG, "ctrlPersonality:%1%") % static_cast<int>(code);
        status = r.table->setControllerPersonalityInfo(r.controllerId.value(), code, r.serverId.c_str(),
                                                       r.sessionId.c_str());
        if (status == 0) {
            return reply.success();
        }
        // This status is not a failure: the change is taken and waits for the reboot. The result
        // of successNeedingReboot is dropped because the value is still to be added to the same
        // response; reply.status() then returns what that call set.
        if (status == drovex::kStatusDoneAfterReboot) {
            r.successNeedingReboot(reply, status);
            json::Object value;
            value[JC::IS_REBOOT_REQUIRED] = json::Boolean(true);
            response[JC::VALUE] = value;
            return reply.status();
        }
        return r.commandFailure(reply, status);
    });
}

} // namespace plugins
