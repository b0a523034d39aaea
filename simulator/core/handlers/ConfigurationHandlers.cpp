// Configuration: read, allowed operations, clear, foreign configurations.
#include "simulator/core/handlers/HandlerSupport.h"

#include "simulator/core/HardwareLoader.h"
#include "simulator/core/Operations.h"

#include "controllerlib/DcmdOpcodes.h"
#include "controllerlib/records/ConfigData.h"
#include "controllerlib/records/CtrlInfo.h"
#include "controllerlib/records/PhysicalDrive.h"

#include <algorithm>

namespace drovexsim {

using namespace drovex;

namespace {

// The spanned (extended) form is asked for with mbox[0] / parameter byte 8 = 2.
bool extendedForm(const Request& req)
{
    return (req.dcmd() ? req.mbox[0] : req.params[8]) == 2;
}

std::uint16_t read(Context& ctx, const Request& req)
{
    return answerRecord(req, buildConfigData(ctx.ctrl, extendedForm(req)));
}

std::uint16_t allowedOps(Context& ctx, const Request& req)
{
    return answerRecord(req, buildConfigAllowedOps(ctx.ctrl));
}

std::uint16_t clear(Context& ctx, const Request&)
{
    for (const auto& v : ctx.ctrl.virtualDrives) {
        if (v.cc.active || v.init.active || v.recon.active || v.erase.active) {
            return kStatusOtherOperationRunning;
        }
    }
    ctx.ctrl.virtualDrives.clear();
    ctx.ctrl.arrays.clear();
    std::vector<std::pair<std::uint16_t, std::uint16_t>> changed;
    for (auto& d : ctx.ctrl.drives) {
        if (d.fwState == kPdOnline || d.fwState == kPdHotSpare || d.fwState == kPdOffline ||
            d.fwState == kPdRebuild || d.fwState == kPdCopyback) {
            changed.emplace_back(d.deviceId, d.fwState);
            d.fwState = kPdUnconfiguredGood;
            d.dedicatedArrays.clear();
            d.rebuild = d.copyback = Operation();
        }
    }
    ctx.raise(configEvent(4, "Configuration cleared"));
    if (ctx.ctrl.reportsDriveEvents()) {
        for (const auto& c : changed) {
            ctx.raise(pdStateEvent(c.first, c.second, kPdUnconfiguredGood));
        }
    }
    return kStatusOk;
}

std::vector<Drive*> foreignDrives(Controller& c)
{
    std::vector<Drive*> drives;
    for (auto& d : c.drives) {
        if (d.foreign) {
            drives.push_back(&d);
        }
    }
    return drives;
}

// The foreign drives form one configuration: a mirror of two drives, else a stripe.
std::uint16_t importForeign(Context& ctx, const Request& req)
{
    std::uint8_t index = req.dcmd() ? req.mbox[0] : req.params[0];
    std::vector<Drive*> drives = foreignDrives(ctx.ctrl);
    if (drives.empty() || (index != 0 && index != 0xFF)) {
        return kStatusNotFound;
    }
    DriveGroup g;
    while (ctx.ctrl.findArray(g.ref) != nullptr) {
        ++g.ref;
    }
    g.blocksPerDrive = ~std::uint64_t{0};
    for (Drive* d : drives) {
        g.members.push_back(d->deviceId);
        g.blocksPerDrive = std::min(g.blocksPerDrive, d->coercedBlocks);
        d->foreign = false;
        d->fwState = kPdOnline;
    }
    VirtualDrive v;
    while (ctx.ctrl.findVd(v.targetId) != nullptr) {
        ++v.targetId;
    }
    v.raidLevel = drives.size() == 2 ? 1 : 0;
    v.arrays.push_back(g.ref);
    v.blocks = raidCapacity(v.raidLevel, g.members.size(), g.blocksPerDrive);
    v.name = "imported";
    ctx.ctrl.arrays.push_back(g);
    ctx.ctrl.virtualDrives.push_back(v);
    ctx.raise(configEvent(219, "Foreign configuration imported"));
    return kStatusOk;
}

std::uint16_t clearForeign(Context& ctx, const Request& req)
{
    std::uint8_t index = req.dcmd() ? req.mbox[0] : req.params[0];
    std::vector<Drive*> drives = foreignDrives(ctx.ctrl);
    if (drives.empty() || (index != 0 && index != 0xFF)) {
        return kStatusNotFound;
    }
    for (Drive* d : drives) {
        d->foreign = false;
    }
    ctx.raise(configEvent(220, "Foreign configuration cleared"));
    return kStatusOk;
}

} // namespace

const std::vector<Command>& configurationCommands()
{
    static const std::vector<Command> commands = {
        {"getConfigurationData", dcmd::kCfgRead, legacyOf(legacy::kCfgRead), read},
        {"getConfigurationAllowedOptions", dcmd::kCfgAllowedOptions, legacyOf(legacy::kCfgAllowedOptions), allowedOps},
        {"clearConfiguration", dcmd::kCfgClear, legacyOf(legacy::kCfgClear), clear},
        {"importForeignConfiguration", dcmd::kCfgForeignImport, legacyOf(legacy::kCfgForeignImport), importForeign},
        {"clearForeignConfiguration", dcmd::kCfgForeignClear, legacyOf(legacy::kCfgForeignClear), clearForeign},
    };
    return commands;
}

} // namespace drovexsim
