// Controller operations: patrol read, its stored settings records (patrol
// read, consistency-check schedule) and the pinned-cache discard.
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

// Serves the patrol read commands, the two stored settings records and the pinned-cache discard by
// reading or changing the controller model reached through the Context. Start, stop, suspend and
// the settings records are passed on to shared operations, and the status these return goes back
// to the caller unchanged. The status query and the discard work on ctx.ctrl.blobs, which holds
// record images under an opcode's text form, so both build the key with opcodeKey. The table at
// the end ties the handlers to their names and opcodes.
constexpr std::size_t kPatrolStatusSize = patrolreadstatus::kSize;
constexpr std::size_t kPatrolState = 4;

// The text is 0x and eight upper-case hex digits, so 0x1A becomes 0x0000001A. That is ten
// characters and a terminator, which fits the 16-byte buffer.
std::string opcodeKey(std::uint32_t opcode)
{
    char key[16];
    std::snprintf(key, sizeof(key), "0x%08X", opcode);
    return key;
}

std::uint16_t patrolStatus(Context& ctx, const Request& req)
{
    Bytes status(kPatrolStatusSize, 0);
    auto blob = ctx.ctrl.blobs.find(opcodeKey(dcmd::kPatrolReadGetStatus));
    if (blob != ctx.ctrl.blobs.end()) {
        copyPrefix(blob->second, status);
    }
    // Set after the stored image is copied in, so that the live state replaces the image's own
    // state byte. Without an image the rest of the record stays zero.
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

std::uint16_t discardPinnedCache(Context& ctx, const Request&)
{
    // Erasing a key that is not there does nothing, so a repeated discard also succeeds and raises
    // 308 again.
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
        {"discardPinnedCache", dcmd::kPinnedCacheDiscard, kNoLegacy, discardPinnedCache},
    };
    return commands;
}

} // namespace drovexsim
