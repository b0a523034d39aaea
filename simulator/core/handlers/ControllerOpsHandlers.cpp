// Controller operations: patrol read, stored settings records (patrol read,
// consistency-check schedule, behaviour and personality) and small sends
// without a record of their own.
#include "simulator/core/handlers/HandlerSupport.h"
#include "simulator/core/handlers/ScheduleRecords.h"

#include "simulator/core/Operations.h"

#include "controllerlib/DcmdOpcodes.h"
#include "controllerlib/records/ControllerSettings.h"
#include "controllerlib/records/WholeRecords.h"

#include <cstdio>

namespace drovexsim {

using namespace drovex;

namespace {

constexpr std::size_t kPatrolStatusSize = patrolreadstatus::kSize;
constexpr std::size_t kPatrolState = 4;

std::string opcodeKey(std::uint32_t opcode)
{
    char key[16];
    std::snprintf(key, sizeof(key), "0x%08X", opcode);
    return key;
}

// Keeps the written record so that the matching read answers it.
std::uint16_t storeRecord(Context& ctx, const Request& req, const std::string& key)
{
    if (req.data == nullptr || req.length == 0) {
        return kStatusInvalidParameter;
    }
    std::vector<std::uint8_t>& blob = ctx.ctrl.blobs[key];
    if (blob.size() < req.length) {
        blob.resize(req.length, 0);
    }
    std::copy(req.data, req.data + req.length, blob.begin());
    return kStatusOk;
}

std::uint16_t patrolStatus(Context& ctx, const Request& req)
{
    Bytes status(kPatrolStatusSize, 0);
    auto blob = ctx.ctrl.blobs.find(opcodeKey(dcmd::kPatrolReadGetStatus));
    if (blob != ctx.ctrl.blobs.end()) {
        copyPrefix(blob->second, status);
    }
    status[kPatrolState] = ctx.ctrl.patrolState;
    return answerRecord(req, status);
}

std::uint16_t patrolStart(Context& ctx, const Request&)
{
    return startPatrolRead(ctx);
}

std::uint16_t patrolStop(Context& ctx, const Request&)
{
    return stopPatrolRead(ctx);
}

// mbox[0]: 0 suspend, 1 resume.
std::uint16_t patrolSuspendResume(Context& ctx, const Request& req)
{
    return pausePatrolRead(ctx, req.mbox[0] == 0);
}

std::uint16_t setPatrolProperties(Context& ctx, const Request& req)
{
    return storeScheduleRecord(ctx, req, ScheduleRecord::PatrolRead);
}

std::uint16_t setCcSchedule(Context& ctx, const Request& req)
{
    return storeScheduleRecord(ctx, req, ScheduleRecord::ConsistencyCheck);
}

// Length 0: personality in mbox[0-1]; length 24: the profile record.
std::uint16_t setPersonality(Context& ctx, const Request& req)
{
    if (req.length != 0) {
        std::uint16_t status = storeRecord(ctx, req, opcodeKey(dcmd::kPersonalitySet));
        if (status != kStatusOk) {
            return status;
        }
    }
    ctx.raise(controllerEvent(546, "Controller personality changed"));
    return kStatusDoneAfterReboot;
}

// mbox[0-3]: 0 read auto-configuration, 1 set behaviour mode, 3 supported parameters.
std::uint16_t autoConfig(Context& ctx, const Request& req)
{
    switch (req.mboxView().u32(0)) {
    case 0:
    case 3:
        return answerBlobOrZeros(ctx, req);
    case 1: {
        std::uint16_t status = storeRecord(ctx, req, opcodeKey(dcmd::kCfgAutoConfig) + ":0");
        if (status == kStatusOk) {
            ctx.raise(controllerEvent(519, "Controller behaviour mode changed"));
        }
        return status;
    }
    default:
        return kStatusInvalidParameter;
    }
}

// Profile list: u16 profile size at 4, u16 count at 6, then the profiles. The
// list is read twice, the second time for 80 + (count - 1) x 64 bytes, so a
// controller without a configured list answers one empty profile.
std::uint16_t profileList(Context& ctx, const Request& req)
{
    constexpr std::size_t kProfileListSize = profilelist::kFirstReadSize;
    auto blob = ctx.ctrl.blobs.find(opcodeKey(dcmd::kProfileGetList));
    if (blob != ctx.ctrl.blobs.end()) {
        return answerBlobOrZeros(ctx, req);
    }
    Bytes list(kProfileListSize, 0);
    MutableRecord r(list.data(), list.size());
    r.setU16(4, 64);
    r.setU16(6, 1);
    return answerRecord(req, list);
}

std::uint16_t discardPinnedCache(Context& ctx, const Request&)
{
    ctx.ctrl.blobs.erase(opcodeKey(dcmd::kPinnedCacheGetList));
    ctx.ctrl.pinnedCache = false;
    ctx.raise(controllerEvent(308, "Pinned cache discarded"));
    return kStatusOk;
}

} // namespace

const std::vector<Command>& controllerOperationCommands()
{
    static const std::vector<Command> commands = {
        {"getPatrolReadStatus", dcmd::kPatrolReadGetStatus, legacyOf(legacy::kPatrolReadStatus),
         patrolStatus},
        {"startPatrolReadOperation", dcmd::kPatrolReadStart, kNoLegacy, patrolStart},
        {"stopPatrolReadOperation", dcmd::kPatrolReadStop, kNoLegacy, patrolStop},
        {"suspendResumePatrolRead", dcmd::kPatrolReadSuspendResume, kNoLegacy, patrolSuspendResume},
        {"setPatrolReadProperties", dcmd::kPatrolReadSetProperties, kNoLegacy, setPatrolProperties},
        {"setCCScheduleProperties", dcmd::kCcScheduleSetProperties, kNoLegacy, setCcSchedule},
        {"setControllerPersonalityOrProfile", dcmd::kPersonalitySet, kNoLegacy, setPersonality},
        {"controllerAutoConfig", dcmd::kCfgAutoConfig, kNoLegacy, autoConfig},
        {"getControllerProfileInfo", dcmd::kProfileGetList, kNoLegacy, profileList},
        {"discardPinnedCache", dcmd::kPinnedCacheDiscard, kNoLegacy, discardPinnedCache},
    };
    return commands;
}

} // namespace drovexsim
