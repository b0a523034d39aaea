// The controller's TTY log: chunks read from the byte offset of mailbox
// word 0, and the clearing of the log.
#include "simulator/core/handlers/HandlerSupport.h"

#include "controllerlib/DcmdOpcodes.h"

namespace drovexsim {

using namespace drovex;

namespace {

std::uint16_t readTtyLog(Context& ctx, const Request& req)
{
    if (findBlob(ctx.ctrl, req) != nullptr) {
        return answerBlobOrZeros(ctx, req);
    }
    return answerRecord(req, buildTtyLogChunk(ctx.ctrl, req.mboxView().u32(0), req.length));
}

std::uint16_t clearTtyLog(Context& ctx, const Request&)
{
    ctx.ctrl.ttyLog.clear();
    ctx.ctrl.blobs.erase("0x01090200"); // a log the hardware file gave as a record
    return kStatusOk;
}

} // namespace

const std::vector<Command>& ttyLogCommands()
{
    static const std::vector<Command> commands = {
        {"readTTYLogInfo", dcmd::kTtyLogRead, kNoLegacy, readTtyLog},
        {"clearTTYLogInfo", dcmd::kTtyLogClear, kNoLegacy, clearTtyLog},
    };
    return commands;
}

} // namespace drovexsim
