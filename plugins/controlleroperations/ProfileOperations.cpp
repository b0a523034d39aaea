// The profiles of a controller (sets of device limits): the descriptor (GET
// .../operations/PROFILE: the profiles, the one in force, whether a change
// is allowed and pending) and the change (POST CHANGE), which the
// controller holds pending until its next reboot.
#include "plugins/controlleroperations/ControllerOperationsPlugin.h"
#include "plugins/model/OperationDescriptor.h"
#include "plugins/support/BodyContract.h"
#include "plugins/support/MemberReads.h"

#include "common/JsonConstants.h"
#include "controllerlib/CommandHelperInfo.h"
#include "controllerlib/RecordAccess.h"
#include "controllerlib/records/ControllerSettings.h"
#include "controllerlib/records/CtrlInfo.h"
#include "utils/Logger.h"
#include "json/Elements.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

namespace plugins {

using namespace ctrlops;
using JC = constants::JsonConstants;
using Status = http::HTTPCommand::HTTPStatus_;

namespace {

namespace pl = drovex::profilelist;
namespace pi = drovex::personalityinfo;

// The descriptor reports the change as allowed only when the support field holds exactly this
// value; any other non-zero value still has the profile list fetched and shown.
constexpr std::uint64_t FULL_SUPPORT = 1;

// Both policies list the table check before the controller check and carry the same reply; they
// differ only in the name. They are function-local statics, built on the first call, so the
// returned reference stays valid after the function ends.
const FramePolicy& policyOf(bool post)
{
    static const FramePolicy get = {"plugins::ControllerOperationsPlugin::getcontrollerProfileInfo",
                                    {FrameCheck::Table, FrameCheck::Controller},
                                    &support::Reply::invalidElementIdBadRequest};
    static const FramePolicy change = {"plugins::ControllerOperationsPlugin::postcontrollerProfileInfo",
                                       {FrameCheck::Table, FrameCheck::Controller},
                                       &support::Reply::invalidElementIdBadRequest};
    return post ? change : get;
}

// Four limits of one profile, written in the order of the document's members.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
json::Object limits(double virtualDrives, double physicalDevices, double sata, double pcie)
{
    // All four arguments are doubles, so a swapped pair would still compile; keep the order of the
    // call in getcontrollerProfileInfo in step with these lines.
    json::Object maxLimit;
    maxLimit[JC::VIRTUAL_DRIVE] = json::Number(virtualDrives);
    maxLimit[JC::PHYSICAL_DEVICE] = json::Number(physicalDevices);
    maxLimit[JC::SATA_DEVICE] = json::Number(sata);
    maxLimit[JC::PCI_DEVICE] = json::Number(pcie);
    return maxLimit;
}

// One entry of the descriptor's list of allowed profiles. The pending request and the optimized
// flag are fixed here at 0 and false, whatever the controller's record says; the other members
// come from the caller.
json::Object profile(double id, bool compatible, bool isDefault, const json::Object& maxLimit)
{
    json::Object p;
    p[JC::ID] = json::Number(id);
    p[JC::IS_COMPATIBLE] = json::Boolean(compatible);
    p[JC::PENDING_REQUEST] = json::Number(0);
    p[JC::IS_DEFAULT] = json::Boolean(isDefault);
    p[JC::IS_OPTIMIZED] = json::Boolean(false);
    p[JC::MAX_LIMIT] = maxLimit;
    return p;
}

// The profile list the repository allocated with malloc, released on every path.
struct ProfileList {
    // Null until a fetch fills it, and free does nothing on null, so an unused list needs no
    // special case. Pass the struct by reference: a copy would free the same block a second time.
    void* block = nullptr;
    ~ProfileList() { std::free(block); }
};

// "parameters"/"id", a whole number from 1 to 65535 (the profile ids'
// 16 bits); 0 for a member that is missing, no number, a fraction or outside
// that range, which names no profile (never cut to another one).
std::uint16_t requestedProfile(const json::Object& request)
{
    const json::Object* parameters = json::find<json::Object>(request, JC::PARAMETERS);
    if (parameters == nullptr) {
        return 0;
    }
    // The upper bound keeps the cast lossless. Without it 65537 would be cut to 1, which may be
    // the id of a real profile.
    return static_cast<std::uint16_t>(
        support::strictWhole(support::memberOf(*parameters, JC::ID), 1, 0xFFFF).orIfAbsent(0));
}

// Whether the controller's profile list holds the profile `id`.
bool listsProfile(const ProfileList& list, std::uint16_t id)
{
    // No block means that no profile is listed, so each id is refused.
    if (list.block == nullptr) {
        return false;
    }
    const auto* bytes = static_cast<const std::uint8_t*>(list.block);
    const std::size_t count = drovex::ConstRecord(bytes, pl::kHeaderSize).get(pl::kEntryCount);
    // The entries follow the header back to back: entry 0 starts at kHeaderSize, entry 2 at
    // kHeaderSize + 2 * kEntrySize. getcontrollerProfileInfo walks the block in the same way, so a
    // change of the layout concerns both loops.
    for (std::size_t i = 0; i < count; ++i) {
        if (drovex::ConstRecord(bytes + pl::kHeaderSize + i * pl::kEntrySize, pl::kEntrySize)
                .get(pl::kProfileId) == id) {
            return true;
        }
    }
    return false;
}

} // namespace

// Gathers the controller's answers first and builds the descriptor only when each read that was
// needed has succeeded; the first non-zero status ends the request as a command failure, so no
// half-filled descriptor is answered.
Status ControllerOperationsPlugin::getcontrollerProfileInfo(const RequestTarget& params,
                                                            const json::Object& /*request*/,
                                                            json::Object& response)
{
    return frame(policyOf(false), params, response, [&](const FrameRequest& r, support::Reply& reply) {
        // 2.
        std::vector<std::uint8_t> info(drovex::ctrlinfo::kSize, 0);
        int status = r.table->getControllerInfo(r.controllerId.value(), info.data(), r.serverId.c_str(),
                                                r.sessionId.c_str());
        if (status != 0) {
            return r.commandFailure(reply, status);
        }
        const drovex::ConstRecord ctrlInfo(info.data(), info.size());
        // Two separate abilities steer the reads: the personality flag decides on the personality
        // and auto-config calls, the profile field on the profile list. A controller may have one
        // without the other.
        const bool personalities =
            ctrlInfo.get(drovex::ctrlinfo::kAdapterOperations3SupportPersonalityChange) != 0;
        const std::uint64_t profiles =
            ctrlInfo.get(drovex::ctrlinfo::kAdapterOperations5SupportProfileChange);
        // 3., 4.
        std::vector<std::uint8_t> personality(pi::kSize, 0);
        if (personalities) {
            status = r.table->getControllerPersonalityInfo(r.controllerId.value(), personality.data(),
                                                           r.serverId.c_str(), r.sessionId.c_str());
            std::vector<std::uint8_t> autoConfig(drovex::autoconfig::kSize, 0);
            // The auto-config is asked for only after the personality read succeeded, so the
            // single test below reports whichever of the two calls failed first.
            if (status == 0) {
                status = r.table->getControllerAutoConfig(r.controllerId.value(), autoConfig.data(),
                                                          r.serverId.c_str(), r.sessionId.c_str(), 0, 0);
            }
            if (status != 0) {
                return r.commandFailure(reply, status);
            }
        }
        // 5.
        ProfileList list;
        // Without profile support the call is left out and the block stays null, which leads to
        // the placeholder entry further down.
        if (profiles != 0) {
            status = r.table->getControllerProfileInfo(r.controllerId.value(), &list.block,
                                                       r.serverId.c_str(), r.sessionId.c_str());
            if (status != 0) {
                return r.commandFailure(reply, status);
            }
        }
        utils::formatted_log_t(utils::DEBUG,
                               "ctrlInfo.adapterOperationExt.adapterOperations5.supportProfileChange:%1%") %
            profiles;
        // 7.
        json::Array allowed;
        double currentId = 0;
        // Stays true unless the controller returns a list with no entries; a controller without a
        // list also answers true.
        bool rebootRequired = true;
        // Three outcomes: a filled list gives one entry for each profile, an empty list gives a
        // single entry whose mode is "none" in place of a profile, and no list at all gives one
        // profile with id 0 and all limits 0. The array is therefore never empty.
        if (list.block != nullptr) {
            const auto* bytes = static_cast<const std::uint8_t*>(list.block);
            const drovex::ConstRecord head(bytes, pl::kHeaderSize);
            const std::size_t count = head.get(pl::kEntryCount);
            // The profile in force stands in the header, not in the entries; without a list the id
            // stays 0.
            currentId = static_cast<double>(head.get(pl::kCurrentProfileId));
            utils::formatted_log_t(utils::DEBUG, "profileEntryCount:%1%") % count;
            for (std::size_t i = 0; i < count; ++i) {
                const drovex::ConstRecord e(bytes + pl::kHeaderSize + i * pl::kEntrySize, pl::kEntrySize);
                allowed.Insert(profile(static_cast<double>(e.get(pl::kProfileId)),
                                       e.flag(pl::kIsCompatibleWithCurTopology), e.flag(pl::kIsDefault),
                                       limits(static_cast<double>(e.get(pl::kMaxVirtualDrives)),
                                              static_cast<double>(e.get(pl::kMaxPhysicalDevices)),
                                              static_cast<double>(e.get(pl::kMaxSataDevices)),
                                              static_cast<double>(e.get(pl::kMaxPcieDevices)))));
            }
            if (count == 0) {
                rebootRequired = false;
                json::Object none;
                none[JC::MODE] = json::String(JC::NONE);
                allowed.Insert(none);
            }
        } else {
            allowed.Insert(profile(0, false, false, limits(0, 0, 0, 0)));
        }
        utils::formatted_log_t(utils::DEBUG, "AllowedProfileArray.Size():%1%") % allowed.Size();

        json::Object descriptor = model::descriptorHead(r.requestUri, r.controllerUri(), JC::TYPE_CONTROLLER);
        json::Object props;
        props[JC::TYPE] = json::String(JC::TYPE_PROFILE);
        props[JC::SUB_TYPE] = json::String(JC::NONE);
        // When the personality was not read, its buffer still holds the zeros it was created with,
        // so the pending mode reads as 0 and the state is none.
        const bool pending =
            drovex::ConstRecord(personality.data(), personality.size()).get(pi::kPendingMode) != 0;
        props[JC::STATE] = json::String(pending ? JC::STATE_PENDING : JC::NONE);
        // The action, allowed and reboot members are lists with one element each, for the one
        // action; a second action would need its own element in all three.
        props[JC::ACTION] = model::texts({JC::ACTION_CHANGE});
        props[JC::IS_ALLOWED] = model::flags({profiles == FULL_SUPPORT});
        props[JC::IS_PROGRESS_AVAILABLE] = json::Boolean(false);
        props[JC::IS_REBOOT_REQUIRED] = model::flags({rebootRequired});
        json::Object parameters;
        parameters[JC::ID] = json::Number(currentId);
        parameters[JC::PENDING_REQUEST] = json::Number(0);
        parameters[JC::ALLOWED] = allowed;
        descriptor[JC::PROPERTIES] = props;
        descriptor[JC::PARAMETERS] = parameters;
        return model::answerDescriptor(reply, response, descriptor);
    });
}

// The one call that changes the controller comes last, after support, body, action and id have
// been checked and the id was found in the controller's list. Each earlier exit leaves the profile
// as it was.
Status ControllerOperationsPlugin::postcontrollerProfileInfo(const RequestTarget& params,
                                                             const json::Object& request,
                                                             json::Object& response)
{
    return frame(policyOf(true), params, response, [&](const FrameRequest& r, support::Reply& reply) {
        // 3.
        std::vector<std::uint8_t> info(drovex::ctrlinfo::kSize, 0);
        int status = r.table->getControllerInfo(r.controllerId.value(), info.data(), r.serverId.c_str(),
                                                r.sessionId.c_str());
        if (status != 0) {
            return r.commandFailure(reply, status);
        }
        const std::uint64_t profiles = drovex::ConstRecord(info.data(), info.size())
                                           .get(drovex::ctrlinfo::kAdapterOperations5SupportProfileChange);
        // 4.
        std::vector<std::uint8_t> personality(pi::kSize, 0);
        // The personality is needed for its current mode, which the change call takes along with
        // the profile id. Without profile support the read is skipped, since the request is
        // refused further down anyway.
        if (profiles != 0) {
            status = r.table->getControllerPersonalityInfo(r.controllerId.value(), personality.data(),
                                                           r.serverId.c_str(), r.sessionId.c_str());
            if (status != 0) {
                return r.commandFailure(reply, status);
            }
        }
        // The declared body, once the controller has answered for itself.
        if (!support::keepsDeclaredBody(params, *getHTTPCommand(), reply)) {
            return reply.status();
        }
        // 5., 6.
        const std::string action = support::textAt(request, JC::ACTION);
        utils::formatted_log_t(utils::DEBUG, "strAction:%1%") % action;
        // A controller without profile support and an action other than the change get the same
        // answer, before the id is looked at.
        if (profiles == 0 || action != JC::ACTION_CHANGE) {
            return reply.operationNotAllowed();
        }
        // 7., 8.
        utils::formatted_log_t(utils::DEBUG, "Now trying to retreive the Profile ID");
        const std::uint16_t id = requestedProfile(request);
        // Profile support is non-zero from here on, so the personality record was really read and
        // this is the controller's own current mode, not the buffer's initial zero.
        const auto code = static_cast<std::uint16_t>(
            drovex::ConstRecord(personality.data(), personality.size()).get(pi::kCurrentMode));
        utils::formatted_log_t(utils::DEBUG, "nReqProfileID:%1%") % id;
        utils::formatted_log_t(utils::DEBUG, "personalityBitmap:%1%") % code;
        // 0 is requestedProfile's sign for an unusable id, so a malformed id is answered as a bad
        // request, while a well-formed but unlisted one is answered below as not allowed.
        if (id == 0) {
            return reply.invalidElementIdBadRequest();
        }
        // Only a profile the descriptor lists is asked for.
        ProfileList list;
        // The list is fetched anew for each change, so the id is compared with what the controller
        // offers now and not with an earlier descriptor.
        status = r.table->getControllerProfileInfo(r.controllerId.value(), &list.block, r.serverId.c_str(),
                                                   r.sessionId.c_str());
        if (status != 0) {
            return r.commandFailure(reply, status);
        }
        if (!listsProfile(list, id)) {
            utils::formatted_log_t(utils::ERROR, "profile %1% is not among the controller's profiles") % id;
            return reply.operationNotAllowed();
        }
        // 9., 10.
        status = r.table->setControllerProfileInfo(r.controllerId.value(), r.serverId.c_str(),
                                                   r.sessionId.c_str(), code, id);
        if (status != 0) {
            return r.commandFailure(reply, status);
        }
        return reply.success();
    });
}

} // namespace plugins
