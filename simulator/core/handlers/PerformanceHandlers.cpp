// Performance collection of the flash-cache variant: switched on and off,
// and the cache details it measures while it runs.
#include "simulator/core/handlers/HandlerSupport.h"

#include "controllerlib/DcmdOpcodes.h"
#include "controllerlib/records/FlashCache.h"
#include "controllerlib/records/WholeRecords.h"

namespace drovexsim {

using namespace drovex;

namespace {

// Stop: mbox[0-3] = 1. Start: mbox[0-3] = 0, mbox[4-5] = polling duration,
// mbox[6] = 0x06.
constexpr std::uint32_t kPerfStop = 1;
constexpr std::uint32_t kPerfStart = 0;
constexpr std::uint8_t kPerfStartKind = 0x06;
// What the cache holds while collection runs: a quarter of its units.
constexpr std::uint32_t kUsedUnits = 250;
constexpr std::uint32_t kTotalUnits = 1000;

std::uint16_t enablePerfInfo(Context& ctx, const Request& req)
{
    const ConstRecord mbox = req.mboxView();
    const std::uint32_t mode = mbox.u32(0);
    if (mode == kPerfStop) {
        ctx.ctrl.perfCollection = false;
        ctx.ctrl.perfDuration = 0;
        return kStatusOk;
    }
    if (mode != kPerfStart || mbox.u8(6) != kPerfStartKind) {
        return kStatusInvalidParameter;
    }
    ctx.ctrl.perfCollection = true;
    ctx.ctrl.perfDuration = mbox.u16(4);
    return kStatusOk;
}

// mbox[0-1] = 2: fails while collection is off.
std::uint16_t cacheDetails(Context& ctx, const Request& req)
{
    if (findBlob(ctx.ctrl, req) != nullptr) {
        return answerBlobOrZeros(ctx, req);
    }
    if (!ctx.ctrl.perfCollection) {
        return kStatusWrongState;
    }
    Bytes record(cachedetails::kSize, 0);
    MutableRecord r(record.data(), record.size());
    r.set(cachedetails::kEntryCount, 1);
    r.set(Field{cachedetails::kEntries + cachedetails::kUsedUnits.offset, cachedetails::kUsedUnits.width},
          kUsedUnits);
    r.set(Field{cachedetails::kEntries + cachedetails::kTotalUnits.offset, cachedetails::kTotalUnits.width},
          kTotalUnits);
    return answerRecord(req, record);
}

} // namespace

const std::vector<Command>& performanceCommands()
{
    static const std::vector<Command> commands = {
        {"enablePerfInfo", dcmd::kPerfInfoEnable, kNoLegacy, enablePerfInfo},
        {"getCacheDetails", dcmd::kCacheGetDetails, kNoLegacy, cacheDetails},
    };
    return commands;
}

} // namespace drovexsim
