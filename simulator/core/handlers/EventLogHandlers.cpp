// The controller event log: sequence numbers, event list, clear.
#include "simulator/core/handlers/HandlerSupport.h"

#include "controllerlib/DcmdOpcodes.h"
#include "controllerlib/records/EventLog.h"

#include <cstring>

namespace drovexsim {

using namespace drovex;

namespace {

std::uint16_t getInfo(Context& ctx, const Request& req)
{
    return answerRecord(req, buildEventSequenceInfo(ctx.ctrl));
}

// Start sequence in mbox / parameter bytes 0-3, the filter in bytes 4-7; the
// buffer holds a count, 4 bytes and as many 256-byte details as fit.
std::uint16_t getList(Context& ctx, const Request& req)
{
    ConstRecord args = req.dcmd() ? req.mboxView() : req.paramView();
    std::uint32_t start = static_cast<std::uint32_t>(args.get(eventlist::kStartSequence));
    EventFilter filter;
    std::memcpy(&filter, args.bytes(eventlist::kFilter, sizeof(filter)), sizeof(filter));
    if (req.length < eventlist::kEntries) {
        return kStatusInvalidParameter;
    }
    std::uint32_t room =
        static_cast<std::uint32_t>((req.length - eventlist::kEntries) / eventlist::kEntrySize);
    return answerRecord(req, buildEventList(ctx.ctrl, start, filter, room));
}

// The clear is itself logged: the "log cleared" event becomes the clear
// sequence number, the newest of the log.
const std::uint32_t kLogClearedCode = 33;

std::uint16_t clear(Context& ctx, const Request&)
{
    ctx.raise(controllerEvent(kLogClearedCode, "Event log cleared"));
    ctx.ctrl.events.clear = ctx.ctrl.events.newest;
    return kStatusOk;
}

} // namespace

const std::vector<Command>& eventLogCommands()
{
    static const std::vector<Command> commands = {
        {"getEventInfo", dcmd::kEventGetInfo, legacyOf(legacy::kEventInfo), getInfo},
        {"getEventList", dcmd::kEventGetList, legacyOf(legacy::kEventList), getList},
        {"ctrlEventClear", dcmd::kEventClear, legacyOf(legacy::kEventClear), clear},
    };
    return commands;
}

} // namespace drovexsim
