// The behaviour of a controller: its descriptor (GET .../operations/BEHAVIOR:
// the behaviour options the controller offers, for each the switches it
// supports with their values in force and those a client may choose) and
// its change (POST CHANGE: one read-modify-write of the behaviour record).
#include "plugins/controlleroperations/BehaviorSwitches.h"
#include "plugins/controlleroperations/ControllerModes.h"
#include "plugins/controlleroperations/ControllerOperationsPlugin.h"
#include "plugins/controlleroperations/ModeVocabulary.h"
#include "plugins/model/OperationDescriptor.h"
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

namespace ac = drovex::autoconfig;
namespace pi = drovex::personalityinfo;

constexpr std::uint64_t FULL_SUPPORT = 1;
constexpr std::uint64_t READ_ONLY_SUPPORT = 2;
constexpr int OPTION_BITS = 16;
constexpr std::uint32_t VALUES_OF_MODE = 1;
constexpr std::uint16_t MODE_IN_FORCE = 0;

const FramePolicy& policyOf(bool post)
{
    static const FramePolicy get = {"plugins::ControllerOperationsPlugin::getcontrollerBehaviorParams",
                                    {FrameCheck::Table, FrameCheck::Controller},
                                    &support::Reply::invalidElementIdBadRequest,
                                    &support::Reply::commandFailureBadRequest};
    static const FramePolicy change = {"plugins::ControllerOperationsPlugin::postcontrollerBehaviorParams",
                                       {FrameCheck::Table, FrameCheck::Controller},
                                       &support::Reply::invalidElementIdBadRequest,
                                       &support::Reply::commandFailureBadRequest};
    return post ? change : get;
}

int readBehavior(const FrameRequest& r, std::vector<std::uint8_t>& record, std::uint32_t flag,
                 std::uint16_t mode)
{
    record.assign(ac::kSize, 0);
    return r.table->getControllerAutoConfig(r.controllerId.value(), record.data(), r.serverId.c_str(),
                                            r.sessionId.c_str(), flag, mode);
}

int readSupported(const FrameRequest& r, std::vector<std::uint8_t>& record, std::uint16_t mode)
{
    record.assign(ac::kSize, 0);
    return r.table->getControllerPersonalityModeSupportedParams(
        r.controllerId.value(), record.data(), r.serverId.c_str(), r.sessionId.c_str(), mode);
}

// What the descriptor offers: whether a change is allowed at all, and the
// behaviour options (one bit per option code) a change may name. With one
// behaviour at a time only the option in force may be named, and only an
// SDS controller in EPD changes it (its switches).
struct BehaviorOffer {
    bool changeable = false; // the controller changes behaviour (a change needs a reboot)
    bool several = false;    // it offers several behaviour options
    bool allowed = false;
    std::uint16_t options = 0;
};

BehaviorOffer behaviorOffer(const ControllerModes& m, const drovex::ConstRecord& now)
{
    BehaviorOffer offer;
    offer.changeable = (m.support == FULL_SUPPORT || m.support == READ_ONLY_SUPPORT) && !m.pinned;
    offer.several = now.flag(ac::kSupportMultiBehaviorMode);
    const auto inForce = static_cast<std::uint16_t>(now.get(ac::kAutoCfgOption));
    if (offer.changeable && offer.several) {
        offer.options = static_cast<std::uint16_t>(now.get(ac::kAllowedOptions));
        offer.allowed = (offer.options & 1u) != 0 && m.pending == 0;
    } else if (offer.changeable) {
        offer.allowed = m.current == pi::kModeSds && behaviorOptionText(inForce) == JC::EPD;
        offer.options = inForce < OPTION_BITS ? static_cast<std::uint16_t>(1u << inForce) : 0;
    }
    return offer;
}

// Whether a change may name `mode`: the option in force ("") or one the offer lists.
bool offersMode(const BehaviorOffer& offer, const std::string& mode)
{
    if (mode.empty()) {
        return true;
    }
    const std::uint16_t code = behaviorOptionValue(mode);
    return code < OPTION_BITS && (offer.options & (1u << code)) != 0;
}

json::Object modeEntry(const std::string& mode)
{
    json::Object entry;
    entry[JC::MODE] = json::String(mode);
    return entry;
}

} // namespace

Status ControllerOperationsPlugin::getcontrollerBehaviorParams(const RequestTarget& params,
                                                               const json::Object& /*request*/,
                                                               json::Object& response)
{
    return frame(policyOf(false), params, response, [&](const FrameRequest& r, support::Reply& reply) {
        // 3., 4.
        ControllerModes m;
        int status = m.read(r);
        std::vector<std::uint8_t> current(ac::kSize, 0);
        if (status == 0 && m.support != 0) {
            status = readBehavior(r, current, 0, MODE_IN_FORCE);
        }
        if (status != 0) {
            return r.commandFailure(reply, status);
        }
        const drovex::ConstRecord now(current.data(), current.size());
        // 5., 6.
        json::Object descriptor = model::descriptorHead(r.requestUri, r.controllerUri(), JC::TYPE_CONTROLLER);
        json::Object props;
        props[JC::TYPE] = json::String(JC::TYPE_BEHAVIOR);
        props[JC::SUB_TYPE] = json::String(JC::NONE);
        props[JC::STATE] = json::String(m.pending != 0 ? JC::STATE_PENDING : JC::NONE);
        props[JC::ACTION] = model::texts({JC::ACTION_CHANGE});
        const auto inForce = static_cast<std::uint16_t>(now.get(ac::kAutoCfgOption));
        const std::string inForceText = behaviorOptionText(inForce);
        const bool several = now.flag(ac::kSupportMultiBehaviorMode);
        utils::formatted_log_t(utils::DEBUG,
                               "supportMultiBehaviorMode:%1% mode:%2% supportPersonalityChange:%3%") %
            several % inForceText % m.support;
        // 7.
        const BehaviorOffer offer = behaviorOffer(m, now);
        const bool changeable = offer.changeable;
        json::Array entries;
        if (changeable && several) {
            // 8.
            const std::uint16_t options = offer.options;
            utils::formatted_log_t(utils::DEBUG, "allowed options:%1%") % options;
            if ((options & 1u) == 0) {
                entries.Insert(modeEntry(JC::NONE));
            } else {
                for (int code = 0; code < OPTION_BITS; ++code) {
                    if ((options & (1u << code)) == 0) {
                        continue;
                    }
                    const auto mode = static_cast<std::uint16_t>(code == inForce ? MODE_IN_FORCE : code);
                    std::vector<std::uint8_t> supported;
                    std::vector<std::uint8_t> values;
                    if (readSupported(r, supported, mode) != 0 ||
                        readBehavior(r, values, VALUES_OF_MODE, mode) != 0) {
                        entries.Insert(modeEntry(JC::NONE));
                        continue;
                    }
                    json::Object entry = modeEntry(behaviorOptionText(static_cast<std::uint16_t>(code)));
                    if (entry[JC::MODE].CastTo<json::String>().Value() != JC::NONE) {
                        const json::Object switches = supportedSwitches(supported, values);
                        if (!switches.Empty()) {
                            entry[JC::PARAMETERS] = switches;
                        }
                    }
                    entries.Insert(entry);
                }
            }
        } else if (changeable) {
            // 9.
            json::Object entry = modeEntry(inForceText);
            if (offer.allowed) {
                entry[JC::PARAMETERS] = basicSwitches(current, true);
            }
            entries.Insert(entry);
        } else {
            // 10.
            json::Object entry = modeEntry(inForceText);
            entry[JC::PARAMETERS] = basicSwitches(current, false);
            entries.Insert(entry);
        }
        // 11., 12.
        props[JC::IS_ALLOWED] = model::flags({offer.allowed});
        props[JC::IS_PROGRESS_AVAILABLE] = json::Boolean(false);
        props[JC::IS_REBOOT_REQUIRED] = model::flags({changeable});
        json::Object parameters;
        parameters[JC::ALLOWED] = entries;
        descriptor[JC::PROPERTIES] = props;
        descriptor[JC::PARAMETERS] = parameters;
        return model::answerDescriptor(reply, response, descriptor);
    });
}

Status ControllerOperationsPlugin::postcontrollerBehaviorParams(const RequestTarget& params,
                                                                const json::Object& request,
                                                                json::Object& response)
{
    return frame(policyOf(true), params, response, [&](const FrameRequest& r, support::Reply& reply) {
        // 1., 2.
        ControllerModes m;
        int status = m.read(r);
        if (status != 0) {
            return r.commandFailure(reply, status);
        }
        // 3.
        if (m.support == 0 || m.pinned || m.pending != 0) {
            return reply.operationNotAllowed();
        }
        // 4.
        std::vector<std::uint8_t> current;
        status = readBehavior(r, current, 0, MODE_IN_FORCE);
        if (status != 0) {
            return r.commandFailure(reply, status);
        }
        // 5. - 8. A body of another shape is refused as an unknown action is.
        const std::string action = support::textAt(request, JC::ACTION);
        utils::formatted_log_t(utils::DEBUG, "strAction:%1%") % action;
        const json::Object* parameters = json::find<json::Object>(request, JC::PARAMETERS);
        if (action != JC::ACTION_CHANGE || parameters == nullptr) {
            return reply.operationNotAllowed();
        }
        auto modeMember = parameters->Find(JC::MODE);
        if (modeMember == parameters->end() || !modeMember->element.Is<json::String>()) {
            return reply.operationNotAllowed();
        }
        // The switches, each of its kind: none becomes false or the default SMART mode.
        const support::StrictMember<const json::Object*> values =
            support::strictObject(support::memberOf(*parameters, JC::PARAMETERS));
        if (values.refused() || (values.valid() && !switchesKeepTheirKinds(*values.value))) {
            return reply.operationNotAllowed();
        }
        const std::string mode = modeMember->element.CastTo<json::String>().Value();
        const drovex::ConstRecord now(current.data(), current.size());
        // A change the descriptor does not offer, or an option it does not list, is never sent.
        const BehaviorOffer offer = behaviorOffer(m, now);
        if (!offer.allowed || !offersMode(offer, mode)) {
            utils::formatted_log_t(utils::ERROR, "behaviour change to '%1%' is not offered") % mode;
            return reply.operationNotAllowed();
        }
        const std::string existing =
            behaviorOptionText(static_cast<std::uint16_t>(now.get(ac::kAutoCfgOption)));
        utils::formatted_log_t(utils::DEBUG, "strReqMode:%1%") % mode;
        utils::formatted_log_t(utils::DEBUG, "strExistingMode:%1%") % existing;
        const bool acceptable = mode.empty() || isBehaviorOptionText(mode);
        utils::formatted_log_t(utils::DEBUG, "isBehaviorModeSupported:%1%") % acceptable;
        if (!acceptable) {
            return reply.operationNotAllowed();
        }
        // Neither a mode nor a switch: nothing to change, and the behaviour
        // is not written back as it stands.
        if (mode.empty() && !(values.valid() && !values.value->Empty())) {
            return reply.operationNotAllowed();
        }
        const std::uint16_t requested = behaviorOptionValue(mode);
        utils::formatted_log_t(utils::DEBUG, "nSupportedMode:%1%") % requested;
        // 9. An empty mode is the option in force (mode 0), never the unknown 65535.
        const bool several = now.flag(ac::kSupportMultiBehaviorMode);
        std::vector<std::uint8_t> record = current;
        if (several) {
            const std::uint16_t readMode = mode.empty() ? MODE_IN_FORCE : requested;
            std::vector<std::uint8_t> supported;
            status = readSupported(r, supported, readMode);
            if (status == 0) {
                status = readBehavior(r, record, VALUES_OF_MODE, readMode);
            }
            if (status != 0) {
                return r.commandFailure(reply, status);
            }
        }
        // 10., 11.
        if (requested != UNKNOWN_BEHAVIOR_OPTION && mode != existing) {
            drovex::MutableRecord(record.data(), record.size()).set(ac::kAutoCfgOption, requested);
        }
        if (values.valid()) {
            applySwitches(*values.value, several, record);
        }
        // 12., 13.
        status = r.table->setControllerBehaviorMode(r.controllerId.value(), record.data(), r.serverId.c_str(),
                                                    r.sessionId.c_str());
        utils::formatted_log_t(utils::DEBUG, "nRetValue for the setControllerBehaviorMode:%1%") % status;
        if (status == 0) {
            return reply.success();
        }
        if (status == drovex::kStatusDoneAfterReboot) {
            return r.successNeedingReboot(reply, status);
        }
        return r.commandFailure(reply, status);
    });
}

} // namespace plugins
