// The energy pack's mode list, vital product data and TTY log state, and the
// manufacturing record that holds its FRU texts. A configured blob still
// answers in place of the modelled record.
#include "simulator/core/handlers/HandlerSupport.h"

#include "controllerlib/DcmdOpcodes.h"

namespace drovexsim {

using namespace drovex;

namespace {

std::uint16_t answerModelled(Context& ctx, const Request& req, const Bytes& record)
{
    if (findBlob(ctx.ctrl, req) != nullptr) {
        return answerBlobOrZeros(ctx, req);
    }
    return answerRecord(req, record);
}

std::uint16_t getModes(Context& ctx, const Request& req)
{
    if (!ctx.ctrl.energyPack.present) {
        return kStatusNotFound;
    }
    return answerModelled(ctx, req, buildBbuModes(ctx.ctrl));
}

// Mailbox byte 0 selects the part.
std::uint16_t getVpd(Context& ctx, const Request& req)
{
    if (!ctx.ctrl.energyPack.present) {
        return kStatusNotFound;
    }
    return answerModelled(ctx, req, buildBbuVpd(ctx.ctrl, req.mbox[0]));
}

std::uint16_t getTtyState(Context& ctx, const Request& req)
{
    return answerModelled(ctx, req, buildBbuTtyState(ctx.ctrl));
}

std::uint16_t getMfcMfg2(Context& ctx, const Request& req)
{
    return answerModelled(ctx, req, buildMfcMfg2(ctx.ctrl));
}

} // namespace

const std::vector<Command>& energyPackCommands()
{
    static const std::vector<Command> commands = {
        {"getBBUModes", dcmd::kBbuGetModes, kNoLegacy, getModes},
        {"getBBUVpdInfo", dcmd::kBbuGetVpd, kNoLegacy, getVpd},
        {"getBBUTtyState", dcmd::kEnergyPackTtyState, kNoLegacy, getTtyState},
        {"getMfcMfg2", dcmd::kMfcGetMfg2, kNoLegacy, getMfcMfg2},
    };
    return commands;
}

} // namespace drovexsim
