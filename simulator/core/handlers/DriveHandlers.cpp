// Physical drives: list, information, progress, state, operations, locate
// and hot spares.
#include "simulator/core/handlers/HandlerSupport.h"

#include "simulator/core/Operations.h"

#include "controllerlib/DcmdOpcodes.h"
#include "controllerlib/records/PhysicalDrive.h"
#include "simulator/core/records/RecordBuilders.h"

namespace drovexsim {

using namespace drovex;

namespace {

// The drive a command names; checks the sequence number when `checkSequence`.
Drive* driveOf(Context& ctx, const Request& req, std::uint16_t& status, bool checkSequence = true)
{
    // On success status is left untouched, so callers set it to kStatusOk first and return it when
    // the result is null. An unknown device is reported before a wrong sequence number.
    Drive* d = ctx.ctrl.findDrive(req.pdDevice());
    if (d == nullptr) {
        status = kStatusNotFound;
        return nullptr;
    }
    if (checkSequence && req.pdSequence() != d->sequence) {
        status = kStatusInvalidParameter;
        return nullptr;
    }
    return d;
}

std::uint16_t getList(Context& ctx, const Request& req)
{
    return answerRecord(req, buildPdList(ctx.ctrl));
}

std::uint16_t getInfo(Context& ctx, const Request& req)
{
    // Drives and enclosures are looked up by the same device id, drives first, so an id that is no
    // drive may still be answered with an enclosure's record. The sequence number is not checked
    // for this query.
    std::uint16_t dev = req.pdDevice();
    if (const Drive* d = ctx.ctrl.findDrive(dev)) {
        return answerRecord(req, buildPdInfo(ctx.ctrl, *d));
    }
    if (const Enclosure* e = ctx.ctrl.findEnclosure(dev)) {
        return answerRecord(req, buildEnclosurePdInfo(ctx.ctrl, *e));
    }
    return kStatusNotFound;
}

std::uint16_t getProgress(Context& ctx, const Request& req)
{
    std::uint16_t dev = req.pdDevice();
    if (const Drive* d = ctx.ctrl.findDrive(dev)) {
        return answerRecord(req, buildPdProgress(ctx.ctrl, *d));
    }
    // A known enclosure gets a progress record of zeros, so a caller that polls every listed
    // device id does not run into an error; only an id that is neither drive nor enclosure is not
    // found.
    return ctx.ctrl.findEnclosure(dev) ? answerRecord(req, Bytes(pdprogress::kSize, 0)) : kStatusNotFound;
}

std::uint16_t setState(Context& ctx, const Request& req)
{
    std::uint16_t status = kStatusOk;
    Drive* d = driveOf(ctx, req, status);
    if (d == nullptr) {
        return status;
    }
    // The DCMD form has the state in mailbox bytes 4-5, the legacy form in element 8 of its
    // parameters.
    std::uint16_t state = req.dcmd() ? req.mboxView().u16(4) : req.params[8];
    // Only these six states can be asked for directly. Hot spare and copyback are refused, because
    // makeSpare and startCopyback enter them together with the array list or the source drive that
    // belongs to the state.
    switch (state) {
    case kPdUnconfiguredGood:
    case kPdUnconfiguredBad:
    case kPdOffline:
    case kPdFailed:
    case kPdOnline:
    case kPdSystem:
        break;
    default:
        return kStatusInvalidParameter;
    }
    setDriveState(ctx, *d, state);
    return kStatusOk;
}

// Op is a template argument so that the command table can hold a plain function for each
// operation. This function checks only the drive and its sequence number; the status of
// startOperation is returned as it comes.
template <PdOp Op> std::uint16_t start(Context& ctx, const Request& req)
{
    std::uint16_t status = kStatusOk;
    Drive* d = driveOf(ctx, req, status);
    return d ? startOperation(ctx, *d, Op) : status;
}

template <PdOp Op> std::uint16_t stop(Context& ctx, const Request& req)
{
    std::uint16_t status = kStatusOk;
    Drive* d = driveOf(ctx, req, status);
    return d ? stopOperation(ctx, *d, Op) : status;
}

// mbox[4]: 0 pause, 1 resume.
template <PdOp Op> std::uint16_t pauseResume(Context& ctx, const Request& req)
{
    std::uint16_t status = kStatusOk;
    Drive* d = driveOf(ctx, req, status);
    // Only 0 pauses; any other value resumes.
    return d ? pauseOperation(ctx, *d, Op, req.mbox[4] == 0) : status;
}

std::uint16_t locate(Context& ctx, const Request& req, bool on)
{
    std::uint16_t status = kStatusOk;
    // The sequence number is not checked here, so a drive can still be located by a caller whose
    // number is out of date. Repeating the command sets the same flag again and raises no event.
    Drive* d = driveOf(ctx, req, status, false);
    if (d == nullptr) {
        return status;
    }
    d->locating = on;
    return kStatusOk;
}

std::uint16_t startLocate(Context& ctx, const Request& req)
{
    return locate(ctx, req, true);
}

std::uint16_t stopLocate(Context& ctx, const Request& req)
{
    return locate(ctx, req, false);
}

std::uint16_t makeSpare(Context& ctx, Drive& d, const std::vector<std::uint16_t>& arrays)
{
    // Both spare commands end here, so a drive that is already a spare must be removed as one
    // before it can be given other arrays.
    if (d.fwState != kPdUnconfiguredGood) {
        return kStatusWrongState;
    }
    // The references are checked before the drive is touched, so one unknown array leaves it
    // unconfigured good. An empty list passes through and makes a global spare.
    for (std::uint16_t ref : arrays) {
        if (ctx.ctrl.findArray(ref) == nullptr) {
            return kStatusNotFound;
        }
    }
    // The list is also what tells the two kinds of spare apart: empty means global, otherwise the
    // spare serves the listed arrays.
    d.dedicatedArrays = arrays;
    d.fwState = kPdHotSpare;
    ctx.raise(
        pdEvent(arrays.empty() ? 135 : 136, d.deviceId,
                (arrays.empty() ? "Global hot spare created on PD " : "Dedicated hot spare created on PD ") +
                    std::to_string(d.deviceId)));
    return kStatusOk;
}

// DCMD 0x04040000 (the spare record) and legacy 2/10 (global).
std::uint16_t makeSpareCommand(Context& ctx, const Request& req)
{
    // The legacy form names the drive in its parameters and passes an empty list, so it makes a
    // global spare; dedicated ones have a legacy command of their own.
    if (!req.dcmd()) {
        std::uint16_t status = kStatusOk;
        Drive* d = driveOf(ctx, req, status);
        return d ? makeSpare(ctx, *d, {}) : status;
    }
    if (!hasInput(req, sparerecord::kSize)) {
        return kStatusInvalidParameter;
    }
    // Here the drive is named in the data and not in the mailbox, so driveOf cannot be used and
    // its two checks are repeated on the record's fields, with the same status codes.
    ConstRecord in = req.in();
    Drive* d = ctx.ctrl.findDrive(static_cast<std::uint16_t>(in.get(sparerecord::kDeviceId)));
    if (d == nullptr) {
        return kStatusNotFound;
    }
    if (in.get(sparerecord::kSequence) != d->sequence) {
        return kStatusInvalidParameter;
    }
    std::vector<std::uint16_t> arrays;
    // Without the flag the count and the references are ignored. With it a count of 0 is refused,
    // since the empty list would otherwise turn a dedicated spare into a global one.
    if (in.flag(sparerecord::kDedicated)) {
        std::size_t count = in.get(sparerecord::kArrayCount);
        if (count == 0 || count > sparerecord::kMaxArrays) {
            return kStatusInvalidParameter;
        }
        for (std::size_t i = 0; i < count; ++i) {
            // The references are packed 16-bit values, so the third one, i = 2, lies 4 bytes after
            // the first.
            arrays.push_back(in.u16(sparerecord::kArrayRefs + 2 * i));
        }
    }
    return makeSpare(ctx, *d, arrays);
}

// Legacy 2/11: data {u8 count, u16 refs from 1}.
std::uint16_t makeDedicatedSpareLegacy(Context& ctx, const Request& req)
{
    std::uint16_t status = kStatusOk;
    Drive* d = driveOf(ctx, req, status);
    if (d == nullptr) {
        return status;
    }
    if (!hasInput(req, legacydedicatedspare::kSize)) {
        return kStatusInvalidParameter;
    }
    ConstRecord in = req.in();
    std::size_t count = in.get(legacydedicatedspare::kArrayCount);
    // The same bounds as in the DCMD form: a count of 0 would reach makeSpare as an empty list and
    // make a global spare.
    if (count == 0 || count > sparerecord::kMaxArrays) {
        return kStatusInvalidParameter;
    }
    std::vector<std::uint16_t> arrays;
    for (std::size_t i = 0; i < count; ++i) {
        arrays.push_back(in.u16(legacydedicatedspare::kArrayRefs + 2 * i));
    }
    return makeSpare(ctx, *d, arrays);
}

std::uint16_t removeSpare(Context& ctx, const Request& req)
{
    std::uint16_t status = kStatusOk;
    Drive* d = driveOf(ctx, req, status);
    if (d == nullptr) {
        return status;
    }
    if (d->fwState != kPdHotSpare) {
        return kStatusWrongState;
    }
    // The array list goes together with the state, so that no references stay behind on a drive
    // that is no longer a spare.
    d->fwState = kPdUnconfiguredGood;
    d->dedicatedArrays.clear();
    ctx.raise(pdEvent(136, d->deviceId, "Hot spare removed from PD " + std::to_string(d->deviceId)));
    return kStatusOk;
}

// Copyback: mbox[0-3] the destination's reference, mbox[4-7] the source's.
std::uint16_t startCopyback(Context& ctx, const Request& req)
{
    // Each reference is a device id followed by its sequence number, so the destination takes
    // bytes 0-1 and 2-3, the source bytes 4-5 and 6-7. driveOf handles one drive only, hence the
    // separate checks.
    ConstRecord mbox = req.mboxView();
    Drive* dest = ctx.ctrl.findDrive(mbox.u16(0));
    Drive* src = ctx.ctrl.findDrive(mbox.u16(4));
    if (dest == nullptr || src == nullptr) {
        return kStatusNotFound;
    }
    if (mbox.u16(2) != dest->sequence || mbox.u16(6) != src->sequence || dest == src) {
        return kStatusInvalidParameter;
    }
    // The source must be online, as it is the drive being copied, and the destination must be free
    // or a hot spare.
    if (src->fwState != kPdOnline || (dest->fwState != kPdUnconfiguredGood && dest->fwState != kPdHotSpare)) {
        return kStatusWrongState;
    }
    // The start comes first, so a refusal leaves the destination's source and state alone. The
    // source is recorded before raiseForCopybackSource, which is handed only the destination.
    std::uint16_t status = startOperation(ctx, *dest, PdOp::Copyback);
    if (status == kStatusOk) {
        dest->copybackSource = src->deviceId;
        setDriveState(ctx, *dest, kPdCopyback);
        raiseForCopybackSource(ctx, *dest, 276, "started");
    }
    return status;
}

// The drive a copyback command names may be the destination or the source;
// the copyback runs on the destination.
Drive* copybackOf(Context& ctx, const Request& req, std::uint16_t& status)
{
    Drive* d = driveOf(ctx, req, status);
    // 0xFFFF means that no source is recorded, so any other value marks the drive as a destination
    // and it is returned at once. A null drive also leaves here, with status already set.
    if (d == nullptr || d->copybackSource != 0xFFFF) {
        return d;
    }
    // For a copyback from drive 5 to drive 9, a command naming 5 is led to 9. The result is const,
    // so the drive is looked up again by its id to get one that can be changed. Without a
    // destination the named drive itself is returned, and the operation call decides the status.
    const Drive* destination = copybackDestinationOf(ctx.ctrl, *d);
    return destination ? ctx.ctrl.findDrive(destination->deviceId) : d;
}

std::uint16_t stopCopyback(Context& ctx, const Request& req)
{
    std::uint16_t status = kStatusOk;
    Drive* d = copybackOf(ctx, req, status);
    if (d == nullptr) {
        return status;
    }
    status = stopOperation(ctx, *d, PdOp::Copyback);
    if (status == kStatusOk) {
        // The source's event must be raised before copybackSource is reset, because the
        // destination is the only link to the source. Nothing is reset when the stop is refused.
        raiseForCopybackSource(ctx, *d, 282, "aborted");
        d->copybackSource = 0xFFFF;
        setDriveState(ctx, *d, kPdUnconfiguredGood);
    }
    return status;
}

// mbox[4]: 0 pause, 1 resume.
std::uint16_t pauseResumeCopyback(Context& ctx, const Request& req)
{
    std::uint16_t status = kStatusOk;
    Drive* d = copybackOf(ctx, req, status);
    if (d == nullptr) {
        return status;
    }
    // Kept in one flag so that the operation, the event number and its wording agree: 413 for a
    // pause, 281 for a resume. The source's event follows only if pauseOperation accepted the
    // request.
    const bool pause = req.mbox[4] == 0;
    status = pauseOperation(ctx, *d, PdOp::Copyback, pause);
    if (status == kStatusOk) {
        raiseForCopybackSource(ctx, *d, pause ? 413 : 281, pause ? "paused" : "resumed");
    }
    return status;
}

// Erase: mbox[0-1] device, [2-3] sequence, [4] erase mode.
std::uint16_t startErase(Context& ctx, const Request& req)
{
    // Tested before the drive is looked up, so an unconfirmed request gets kStatusInvalidParameter
    // even when it names an unknown drive.
    if (!eraseConfirmed(req)) {
        return kStatusInvalidParameter;
    }
    std::uint16_t status = kStatusOk;
    Drive* d = driveOf(ctx, req, status);
    return d ? startOperation(ctx, *d, PdOp::Erase) : status;
}

// Changes that need no more than an accepted drive and an event (113: the
// drive's information changed).
std::uint16_t driveInfoChange(Context& ctx, Drive& d, const char* what)
{
    ctx.raise(pdEvent(113, d.deviceId, std::string(what) + " on PD " + std::to_string(d.deviceId)));
    return kStatusOk;
}

std::uint16_t secureJbod(Context& ctx, const Request& req)
{
    std::uint16_t status = kStatusOk;
    Drive* d = driveOf(ctx, req, status);
    if (d == nullptr) {
        return status;
    }
    // Needs a drive that can be secured and is not secured yet; a repeated request is refused and
    // raises no second event.
    if (!d->securityCapable || d->secured) {
        return kStatusWrongState;
    }
    d->secured = true;
    return driveInfoChange(ctx, *d, "Security enabled");
}

// A secure erase of a self-encrypting drive runs as an erase; of any other
// drive it is accepted and only reported.
std::uint16_t eraseService(Context& ctx, const Request& req)
{
    std::uint16_t status = kStatusOk;
    Drive* d = driveOf(ctx, req, status);
    if (d == nullptr) {
        return status;
    }
    return d->securityCapable ? startOperation(ctx, *d, PdOp::Erase)
                              : driveInfoChange(ctx, *d, "Erase service");
}

std::uint16_t removal(Context& ctx, const Request& req, bool prepare)
{
    std::uint16_t status = kStatusOk;
    Drive* d = driveOf(ctx, req, status);
    if (d == nullptr) {
        return status;
    }
    // Only preparing looks at the state, so that a drive in use is not spun down. Undoing accepts
    // any state and clears both flags, even if they were not set.
    if (prepare && d->fwState == kPdOnline) {
        return kStatusWrongState;
    }
    d->spunDown = prepare;
    d->disabledForRemoval = prepare;
    ctx.raise(pdEvent(prepare ? 321 : 322, d->deviceId,
                      (prepare ? "Spun down PD " : "Spun up PD ") + std::to_string(d->deviceId)));
    return kStatusOk;
}

std::uint16_t prepareRemoval(Context& ctx, const Request& req)
{
    return removal(ctx, req, true);
}

std::uint16_t undoRemoval(Context& ctx, const Request& req)
{
    return removal(ctx, req, false);
}

std::uint16_t convertToEpd(Context& ctx, const Request& req)
{
    std::uint16_t status = kStatusOk;
    Drive* d = driveOf(ctx, req, status);
    if (d == nullptr) {
        return status;
    }
    if (d->fwState != kPdUnconfiguredGood || d->epd) {
        return kStatusWrongState;
    }
    // The drive becomes a single-drive volume of its own.
    DriveGroup g;
    // Counts up from the value a new DriveGroup starts with to the first free reference: if that
    // is 0 and 0, 1 and 3 are taken, the result is 2. The target id below is found in the same
    // way.
    while (ctx.ctrl.findArray(g.ref) != nullptr) {
        ++g.ref;
    }
    g.members.push_back(d->deviceId);
    // With a single member, the volume's size is simply the drive's coerced size.
    g.blocksPerDrive = d->coercedBlocks;
    VirtualDrive v;
    while (ctx.ctrl.findVd(v.targetId) != nullptr) {
        ++v.targetId;
    }
    v.arrays.push_back(g.ref);
    v.blocks = g.blocksPerDrive;
    v.epd = true;
    // Group and volume are stored together after the last check that can refuse the command, so a
    // refusal leaves neither behind.
    ctx.ctrl.arrays.push_back(g);
    ctx.ctrl.virtualDrives.push_back(v);
    d->epd = true;
    // The old state is saved because the event reports both the old and the new one, and fwState
    // is overwritten next. That event depends on reportsDriveEvents, while 132 is raised in either
    // case.
    std::uint16_t prev = d->fwState;
    d->fwState = kPdOnline;
    if (ctx.ctrl.reportsDriveEvents()) {
        ctx.raise(pdStateEvent(d->deviceId, prev, d->fwState));
    }
    ctx.raise(configEvent(132, "PD " + std::to_string(d->deviceId) + " is now an exposed drive"));
    return kStatusOk;
}

// Legacy 10/0: device id in parameter bytes 0-1.
std::uint16_t formatDrive(Context& ctx, const Request& req)
{
    std::uint16_t status = kStatusOk;
    // The parameters carry only a device id, so there is no sequence number to compare.
    Drive* d = driveOf(ctx, req, status, false);
    if (d == nullptr) {
        return status;
    }
    // Only an unconfigured good drive is accepted. The format completes at once: event 113 is
    // raised and the drive's fields stay as they are.
    return d->fwState == kPdUnconfiguredGood ? driveInfoChange(ctx, *d, "Format") : kStatusWrongState;
}

} // namespace

const std::vector<Command>& driveCommands()
{
    // Opcode 0 marks an entry that has only a legacy form, kNoLegacy one that has only a DCMD. The
    // table is built on the first call and lives until the program ends, so the returned reference
    // stays valid.
    static const std::vector<Command> commands = {
        {"getPhysicalDevicesList", dcmd::kPdGetList, legacyOf(legacy::kPdList), getList},
        {"getPhysicalDeviceInfo", dcmd::kPdGetInfo, legacyOf(legacy::kPdInfo), getInfo},
        {"getPhysicalDeviceProgress", dcmd::kPdGetProgress, legacyOf(legacy::kPdProgress), getProgress},
        {"setPDState", dcmd::kPdSetState, legacyOf(legacy::kPdSetState), setState},
        {"startRebuild", dcmd::kPdRebuildStart, legacyOf(legacy::kPdRebuildStart), start<PdOp::Rebuild>},
        {"stopRebuild", dcmd::kPdRebuildStop, legacyOf(legacy::kPdRebuildStop), stop<PdOp::Rebuild>},
        {"pauseResumeRebuild", dcmd::kPdRebuildPauseResume, kNoLegacy, pauseResume<PdOp::Rebuild>},
        {"startPDClear", dcmd::kPdClearStart, legacyOf(legacy::kPdClearStart), start<PdOp::Clear>},
        {"stopPDClear", dcmd::kPdClearStop, legacyOf(legacy::kPdClearStop), stop<PdOp::Clear>},
        {"startPhysicalDeviceLocate", dcmd::kPdLocateStart, legacyOf(legacy::kPdLocateStart), startLocate},
        {"stopPhysicalDeviceLocate", dcmd::kPdLocateStop, legacyOf(legacy::kPdLocateStop), stopLocate},
        {"makeHotSpare", dcmd::kCfgMakeSpare, legacyOf(legacy::kPdMakeGlobalSpare), makeSpareCommand},
        {"makeDedicatedHotSpare", 0, legacyOf(legacy::kPdMakeDedicatedSpare), makeDedicatedSpareLegacy},
        {"removeHotSpare", dcmd::kCfgRemoveSpare, legacyOf(legacy::kPdRemoveSpare), removeSpare},
        {"startCopyback", dcmd::kPdCopybackStart, kNoLegacy, startCopyback},
        {"stopCopyback", dcmd::kPdCopybackStop, kNoLegacy, stopCopyback},
        {"pauseResumeCopyback", dcmd::kPdCopybackPauseResume, kNoLegacy, pauseResumeCopyback},
        {"startPhysicalDeviceErase", dcmd::kPdEraseStart, kNoLegacy, startErase},
        {"stopPhysicalDeviceErase", dcmd::kPdEraseStop, kNoLegacy, stop<PdOp::Erase>},
        {"startPhysicalDeviceEraseReprovision", dcmd::kPdEraseReprovision, kNoLegacy, eraseService},
        {"startPhysicalDeviceEraseRecovery", dcmd::kPdEraseRecovery, kNoLegacy, eraseService},
        {"secureJBOD", dcmd::kPdSecureJbod, kNoLegacy, secureJbod},
        {"preparePhysicalDeviceRemoval", dcmd::kPdPrepareRemoval, legacyOf(legacy::kPdPrepareRemoval),
         prepareRemoval},
        {"undoPhysicalDeviceRemoval", dcmd::kPdUndoRemoval, legacyOf(legacy::kPdUndoRemoval), undoRemoval},
        {"convertPDToEPD", dcmd::kCfgConvertToEpd, kNoLegacy, convertToEpd},
        {"formatPD", 0, legacyOf(legacy::kFormatPd), formatDrive},
    };
    return commands;
}

} // namespace drovexsim
