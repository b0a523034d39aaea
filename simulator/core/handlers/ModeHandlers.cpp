// Personality, behaviour and profiles. The records are the controller's
// blobs, seeded from its settings (SettingsRecords.cpp):
//   0x011C0100              the personality record; a personality change
//                           (0x011C0200, no data, the code in mailbox word 0)
//                           sets its pending byte and answers 116
//   0x011C0200 with 24 bytes a profile change: mailbox word 0 the personality
//                           in force, word 1 the profile; held pending, answers 0
//   0x04070100:0            the behaviour record in force; mailbox word 0 = 0
//                           reads it (byte 4 = 0) or the values record of
//                           option byte 4 (blob "0x04070100#v<n>"), 3 the
//                           supported parameters of option byte 4 (blob
//                           "0x04070100#s<n>"), 1 writes the record in force
//                           (116 when the option changes)
//   0x011C0300              the profile list
// The control command "reboot" applies the pending personality and profile.
#include "simulator/core/handlers/HandlerSupport.h"

#include "simulator/core/EventFactory.h"
#include "simulator/core/Options.h"
#include "simulator/core/Simulator.h"

#include "controllerlib/DcmdOpcodes.h"
#include "controllerlib/records/ControllerSettings.h"
#include "controllerlib/records/WholeRecords.h"

#include <cstdio>
#include <mutex>

namespace drovexsim {

using namespace drovex;

namespace {

constexpr std::uint32_t PERSONALITY_CHANGED = 546;
constexpr std::uint32_t BEHAVIOR_CHANGED = 519;
constexpr std::size_t MODE_BYTE = 4;

std::string key(std::uint32_t opcode, const std::string& suffix = "")
{
    char text[16];
    std::snprintf(text, sizeof(text), "0x%08X", opcode);
    return text + suffix;
}

Bytes& blob(Controller& c, const std::string& name, std::size_t size)
{
    Bytes& b = c.blobs[name];
    if (b.size() < size) {
        b.resize(size, 0);
    }
    return b;
}

std::uint16_t setPersonalityOrProfile(Context& ctx, const Request& req)
{
    if (req.length == profileblock::kSize) {
        ctx.ctrl.pendingProfile = req.mboxView().u16(2); // 0: none
        return kStatusOk;
    }
    if (req.length != 0) {
        return kStatusInvalidParameter;
    }
    const std::uint16_t code = req.mboxView().u16(0);
    if (code != personalityinfo::kModeRaid && code != personalityinfo::kModeHba &&
        code != personalityinfo::kModeSds && code != personalityinfo::kModeJbod) {
        return kStatusInvalidParameter;
    }
    Bytes& record = blob(ctx.ctrl, key(dcmd::kPersonalityGet), personalityinfo::kSize);
    MutableRecord(record.data(), record.size()).set(personalityinfo::kPendingMode, code);
    ctx.raise(controllerEvent(PERSONALITY_CHANGED, "Controller personality change requested"));
    return kStatusDoneAfterReboot;
}

std::uint16_t answerNamed(Context& ctx, const Request& req, const std::string& name)
{
    Bytes record(req.length, 0);
    auto found = ctx.ctrl.blobs.find(name);
    if (found != ctx.ctrl.blobs.end()) {
        copyPrefix(found->second, record);
    }
    return answerRecord(req, record);
}

// mailbox word 0: 0 read, 1 write, 3 supported parameters.
std::uint16_t autoConfig(Context& ctx, const Request& req)
{
    const std::uint8_t mode = req.mbox[MODE_BYTE];
    switch (req.mboxView().u32(0)) {
    case 0:
        return answerNamed(ctx, req,
                           mode == 0 ? key(dcmd::kCfgAutoConfig, ":0")
                                     : key(dcmd::kCfgAutoConfig, "#v" + std::to_string(mode)));
    case 3:
        return answerNamed(ctx, req, key(dcmd::kCfgAutoConfig, "#s" + std::to_string(mode)));
    case 1: {
        if (!hasInput(req, autoconfig::kSize)) {
            return kStatusInvalidParameter;
        }
        Bytes& record = blob(ctx.ctrl, key(dcmd::kCfgAutoConfig, ":0"), autoconfig::kSize);
        const std::uint64_t before =
            ConstRecord(record.data(), record.size()).get(autoconfig::kAutoCfgOption);
        std::copy(req.data, req.data + autoconfig::kSize, record.begin());
        const std::uint64_t after = ConstRecord(record.data(), record.size()).get(autoconfig::kAutoCfgOption);
        ctx.ctrl.settings.behaviorMode = static_cast<std::uint16_t>(after);
        ctx.raise(controllerEvent(BEHAVIOR_CHANGED, "Controller behaviour mode changed"));
        return before == after ? kStatusOk : kStatusDoneAfterReboot;
    }
    default:
        return kStatusInvalidParameter;
    }
}

// The profile list; a controller without a configured list answers one empty profile.
std::uint16_t profileList(Context& ctx, const Request& req)
{
    if (findBlob(ctx.ctrl, req) != nullptr) {
        return answerBlobOrZeros(ctx, req);
    }
    Bytes list(profilelist::kFirstReadSize, 0);
    MutableRecord r(list.data(), list.size());
    r.set(profilelist::kProfileSize, profilelist::kEntrySize);
    r.set(profilelist::kEntryCount, 1);
    return answerRecord(req, list);
}

} // namespace

void applyPendingModes(Context& ctx)
{
    Controller& c = ctx.ctrl;
    Bytes& personality = blob(c, key(dcmd::kPersonalityGet), personalityinfo::kSize);
    const MutableRecord p(personality.data(), personality.size());
    const std::uint64_t pending =
        ConstRecord(personality.data(), personality.size()).get(personalityinfo::kPendingMode);
    if (pending != 0) {
        p.set(personalityinfo::kCurrentMode, pending);
        p.set(personalityinfo::kPendingMode, 0);
        c.settings.personality = static_cast<std::uint8_t>(pending);
    }
    if (c.pendingProfile != 0) {
        Bytes& list = blob(c, key(dcmd::kProfileGetList), profilelist::kHeaderSize);
        MutableRecord(list.data(), list.size()).set(profilelist::kCurrentProfileId, c.pendingProfile);
        c.settings.currentProfile = c.pendingProfile;
        c.pendingProfile = 0;
    }
    ctx.raise(controllerEvent(PERSONALITY_CHANGED, "Controller restarted with its pending personality"));
}

const std::vector<Command>& modeCommands()
{
    static const std::vector<Command> commands = {
        {"getControllerPersonalityInfo", dcmd::kPersonalityGet, kNoLegacy, answerBlobOrZeros},
        {"setControllerPersonalityOrProfile", dcmd::kPersonalitySet, kNoLegacy, setPersonalityOrProfile},
        {"controllerAutoConfig", dcmd::kCfgAutoConfig, kNoLegacy, autoConfig},
        {"getControllerProfileInfo", dcmd::kProfileGetList, kNoLegacy, profileList},
    };
    return commands;
}

} // namespace drovexsim
