// Logical (virtual) drives: list, information, progress, delete, locate,
// consistency check, initialisation and properties.
#include "simulator/core/handlers/HandlerSupport.h"
#include "simulator/core/handlers/LogicalDriveProperties.h"

#include "simulator/core/LdOperationEnds.h"
#include "simulator/core/Operations.h"

#include "controllerlib/DcmdOpcodes.h"
#include "controllerlib/records/LogicalDrive.h"
#include "controllerlib/records/PhysicalDrive.h"
#include "controllerlib/records/WholeRecords.h"

#include <algorithm>

namespace drovexsim {

using namespace drovex;

namespace {

// Finds the drive by the request's target id and, where checkSequence is set, compares the
// sequence number too. The status is written only on failure, so callers start it at kStatusOk and
// return it just when the result is null.
VirtualDrive* vdOf(Context& ctx, const Request& req, std::uint16_t& status, bool checkSequence)
{
    VirtualDrive* v = ctx.ctrl.findVd(req.ldTarget());
    if (v == nullptr) {
        status = kStatusNotFound;
        return nullptr;
    }
    // A stale reference is refused: a request with sequence 2 for a drive now at 3 gets invalid
    // parameter.
    if (checkSequence && req.ldSequence() != v->sequence) {
        status = kStatusInvalidParameter;
        return nullptr;
    }
    return v;
}

std::uint16_t getList(Context& ctx, const Request& req)
{
    return answerRecord(req, buildLdList(ctx.ctrl));
}

std::uint16_t getInfo(Context& ctx, const Request& req)
{
    std::uint16_t status = kStatusOk;
    // Reading needs only the target id, so an outdated sequence number still gets the record.
    const VirtualDrive* v = vdOf(ctx, req, status, false);
    return v ? answerRecord(req, buildLdInfo(ctx.ctrl, *v)) : status;
}

std::uint16_t getProgress(Context& ctx, const Request& req)
{
    std::uint16_t status = kStatusOk;
    const VirtualDrive* v = vdOf(ctx, req, status, false);
    return v ? answerRecord(req, buildLdProgress(*v)) : status;
}

// Deletes the drive, then the drive groups that no remaining drive uses, and frees the members of
// those groups. The drive has to leave the list first, because the usage test looks at the drives
// that are left.
std::uint16_t deleteVd(Context& ctx, const Request& req)
{
    std::uint16_t status = kStatusOk;
    VirtualDrive* v = vdOf(ctx, req, status, true);
    if (v == nullptr) {
        return status;
    }
    // Both values are copied now because the erase below destroys or overwrites the element v
    // points to; v must not be used after it.
    std::uint8_t tid = v->targetId;
    std::vector<std::uint16_t> arrays = v->arrays;
    auto& vds = ctx.ctrl.virtualDrives;
    vds.erase(
        std::remove_if(vds.begin(), vds.end(), [tid](const VirtualDrive& x) { return x.targetId == tid; }),
        vds.end());
    ctx.raise(ldEvent(139, tid, "Deleted VD " + std::to_string(tid)));
    // A drive group that no virtual drive uses any more goes too; its drives
    // become unconfigured.
    for (std::uint16_t ref : arrays) {
        // With drives 0 and 1 both on group 5, deleting drive 0 finds drive 1 here and keeps the
        // group; deleting drive 1 afterwards finds no user and removes it.
        bool used = std::any_of(vds.begin(), vds.end(), [ref](const VirtualDrive& x) {
            return std::find(x.arrays.begin(), x.arrays.end(), ref) != x.arrays.end();
        });
        if (used) {
            continue;
        }
        DriveGroup* g = ctx.ctrl.findArray(ref);
        // The members are copied before the group is erased, since g is no longer valid after
        // that. A reference without a group gives an empty list, so no drive changes state.
        std::vector<std::uint16_t> members = g ? g->members : std::vector<std::uint16_t>();
        auto& groups = ctx.ctrl.arrays;
        groups.erase(
            std::remove_if(groups.begin(), groups.end(), [ref](const DriveGroup& x) { return x.ref == ref; }),
            groups.end());
        for (std::uint16_t dev : members) {
            // A member id that matches no drive is skipped.
            if (Drive* d = ctx.ctrl.findDrive(dev)) {
                d->epd = false;
                setDriveState(ctx, *d, kPdUnconfiguredGood);
            }
        }
        // Drives outside the group can list it in dedicatedArrays too, so the reference is dropped
        // from all drives and none keeps naming a group that is gone.
        for (auto& d : ctx.ctrl.drives) {
            d.dedicatedArrays.erase(std::remove(d.dedicatedArrays.begin(), d.dedicatedArrays.end(), ref),
                                    d.dedicatedArrays.end());
        }
    }
    return kStatusOk;
}

// Common part of the two locate commands. It sets a flag and raises no event, so repeating a start
// or a stop changes nothing further.
std::uint16_t locate(Context& ctx, const Request& req, bool on)
{
    std::uint16_t status = kStatusOk;
    VirtualDrive* v = vdOf(ctx, req, status, false);
    if (v == nullptr) {
        return status;
    }
    v->locating = on;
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

// The operation is a template argument so that each instance is a plain function that fits the
// handler column of the command table. Whether the operation may start now is decided by
// startOperation, whose status is passed on.
template <LdOp Op> std::uint16_t start(Context& ctx, const Request& req)
{
    std::uint16_t status = kStatusOk;
    VirtualDrive* v = vdOf(ctx, req, status, true);
    return v ? startOperation(ctx, *v, Op) : status;
}

// The consistency check has priority: if it is active or paused, it is the one stopped, even with
// a background initialisation present. The instance for LdOp::Init never turns to the background
// initialisation.
template <LdOp Op> std::uint16_t stop(Context& ctx, const Request& req)
{
    std::uint16_t status = kStatusOk;
    VirtualDrive* v = vdOf(ctx, req, status, true);
    // Stopping the consistency check also stops a running or paused
    // background initialisation.
    if (v != nullptr && Op == LdOp::Cc && !v->cc.active && !v->cc.paused &&
        (v->bgi.active || v->bgi.paused)) {
        return stopOperation(ctx, *v, LdOp::Bgi);
    }
    return v ? stopOperation(ctx, *v, Op) : status;
}

// mbox[0-3] reference, mbox[4]: 0 pause, 1 resume.
template <LdOp Op> std::uint16_t pauseResume(Context& ctx, const Request& req)
{
    std::uint16_t status = kStatusOk;
    VirtualDrive* v = vdOf(ctx, req, status, true);
    // The command pauses or resumes the background initialisation when no
    // consistency check runs or is paused.
    if (v != nullptr && Op == LdOp::Cc && !v->cc.active && !v->cc.paused &&
        (v->bgi.active || v->bgi.paused)) {
        // Byte 4 = 0 passes true, a pause; any other value, not just 1, passes false, a resume.
        return pauseOperation(ctx, *v, LdOp::Bgi, req.mbox[4] == 0);
    }
    return v ? pauseOperation(ctx, *v, Op, req.mbox[4] == 0) : status;
}

std::uint16_t setProperties(Context& ctx, const Request& req)
{
    std::uint16_t status = kStatusOk;
    VirtualDrive* v = vdOf(ctx, req, status, true);
    if (v == nullptr) {
        return status;
    }
    // Tested after the lookup, so a wrong target or sequence is reported first. It must stay ahead
    // of applyLdProperties, which reads the properties from the caller's buffer without a length
    // test of its own.
    if (!hasInput(req, ldproperties::kSize)) {
        return kStatusInvalidParameter;
    }
    applyLdProperties(*v, req.in());
    ctx.raise(ldEvent(54, v->targetId, "Policy change on VD " + std::to_string(v->targetId)));
    return kStatusOk;
}

// A reference in mbox[0-3]: target id at 0, sequence at 2-3.
VirtualDrive* vdOfReference(Context& ctx, const Request& req, std::uint16_t& status)
{
    VirtualDrive* v = ctx.ctrl.findVd(req.mbox[0]);
    if (v == nullptr) {
        status = kStatusNotFound;
        return nullptr;
    }
    // The sequence is compared on each call here, while vdOf leaves that choice to its caller.
    if (req.mboxView().u16(2) != v->sequence) {
        status = kStatusInvalidParameter;
        return nullptr;
    }
    return v;
}

// removeBlockedAccess carries the target id in mbox[0-1] and the sequence in [2-3].
std::uint16_t removeBlockedAccess(Context& ctx, const Request& req)
{
    std::uint16_t status = kStatusOk;
    VirtualDrive* v = vdOfReference(ctx, req, status);
    if (v == nullptr) {
        return status;
    }
    // Clearing the flag is enough: applyLdProperties leaves accessPolicy alone when it blocks a
    // drive, so the earlier policy is still there.
    v->blocked = false;
    ctx.raise(ldEvent(443, v->targetId, "Access unblocked on VD " + std::to_string(v->targetId)));
    return kStatusOk;
}

// Erase: mbox[0-1] target id, [2-3] sequence, [4] mode.
// Every mode but 0x80 (no data overwritten) needs the confirmation bytes.
std::uint16_t startErase(Context& ctx, const Request& req)
{
    constexpr std::uint8_t kModeWithoutConfirmation = 0x80;
    // The confirmation is tested before the drive is looked up, so an unconfirmed erase gets
    // invalid parameter even when the target does not exist.
    if (req.mbox[4] != kModeWithoutConfirmation && !eraseConfirmed(req)) {
        return kStatusInvalidParameter;
    }
    std::uint16_t status = kStatusOk;
    VirtualDrive* v = vdOfReference(ctx, req, status);
    if (v == nullptr) {
        return status;
    }
    status = startOperation(ctx, *v, LdOp::Erase);
    // Noted only once the erase has started, so a refused start leaves the drive as it was.
    // Mailbox byte 7 counts only in the modes that need confirmation; with mode 0x80 the argument
    // is false whatever byte 7 holds.
    if (status == kStatusOk) {
        noteEraseStart(*v, req.mbox[4] != kModeWithoutConfirmation && req.mbox[7] != 0);
    }
    return status;
}

// Stopping needs a matching reference but no confirmation bytes.
std::uint16_t stopErase(Context& ctx, const Request& req)
{
    std::uint16_t status = kStatusOk;
    VirtualDrive* v = vdOfReference(ctx, req, status);
    return v ? stopOperation(ctx, *v, LdOp::Erase) : status;
}

// Succeeds when at least one virtual drive exists and answers not found otherwise; the drives
// themselves are not changed.
std::uint16_t formatVd(Context& ctx, const Request&)
{
    return ctx.ctrl.virtualDrives.empty() ? kStatusNotFound : kStatusOk;
}

// Lists read in two steps by the size in their first word.
std::uint16_t queryList(Context& ctx, const Request& req)
{
    // Only the plain key is tested here. Once it exists, answerBlobOrZeros can still prefer a blob
    // whose key has the device or selector appended.
    auto blob = ctx.ctrl.blobs.find(blobKey(req));
    if (blob != ctx.ctrl.blobs.end()) {
        return answerBlobOrZeros(ctx, req);
    }
    // Kind 2 (mailbox byte 0): the target ids in use, a count at 4 and the ids from 11.
    std::vector<std::uint8_t> ids;
    if (req.mbox[0] == 2) {
        for (const auto& v : ctx.ctrl.virtualDrives) {
            ids.push_back(v.targetId);
        }
    }
    // Three ids give 11 + 3 = 14 bytes, with bytes 8 to 10 left zero. No ids, or a kind other than
    // 2, give just the two leading words: size 8, count 0.
    Bytes list(ids.empty() ? 8 : 11 + ids.size(), 0);
    MutableRecord r(list.data(), list.size());
    r.setU32(0, static_cast<std::uint32_t>(list.size()));
    r.setU32(4, static_cast<std::uint32_t>(ids.size()));
    for (std::size_t j = 0; j < ids.size(); ++j) {
        r.setU8(11 + j, ids[j]);
    }
    return answerRecord(req, list);
}

// SSD-cache list: u32 size (11 + count) at 0, u32 count at 4, target ids from 11.
std::uint16_t sscdList(Context& ctx, const Request& req)
{
    auto blob = ctx.ctrl.blobs.find(blobKey(req));
    if (blob != ctx.ctrl.blobs.end()) {
        return answerBlobOrZeros(ctx, req);
    }
    std::vector<std::uint8_t> ids;
    for (const auto& v : ctx.ctrl.virtualDrives) {
        if (v.sscd || v.cached) {
            ids.push_back(v.targetId);
        }
    }
    // An empty list still has 11 bytes here, unlike in queryList. Target ids 0 and 2 give size 13
    // and count 2, with the ids in bytes 11 and 12.
    Bytes list(11 + ids.size(), 0);
    MutableRecord r(list.data(), list.size());
    r.setU32(0, static_cast<std::uint32_t>(list.size()));
    r.setU32(4, static_cast<std::uint32_t>(ids.size()));
    std::copy(ids.begin(), ids.end(), list.begin() + 11);
    return answerRecord(req, list);
}

std::uint16_t setSscdLds(Context& ctx, const Request& req)
{
    if (!hasInput(req, 4)) {
        return kStatusInvalidParameter;
    }
    // The whole input is kept as sent, not only the 4 bytes required above, and it replaces what
    // an earlier write stored.
    ctx.ctrl.blobs["0x03100200"].assign(req.data, req.data + req.length);
    ctx.raise(ldEvent(435, 0, "SSD cache associations changed"));
    return kStatusOk;
}

} // namespace

// The table is built on the first call and the same object is returned by reference afterwards.
// Rows with kNoLegacy have only a DCMD opcode; formatLD is the reverse, with opcode 0 and a legacy
// key.
const std::vector<Command>& logicalDriveCommands()
{
    static const std::vector<Command> commands = {
        {"getLogicalDriveList", dcmd::kLdGetList, legacyOf(legacy::kLdList), getList},
        {"getLogicalDriveInfo", dcmd::kLdGetInfo, legacyOf(legacy::kLdInfo), getInfo},
        {"getLogicalDriveProgress", dcmd::kLdGetProgress, legacyOf(legacy::kLdProgress), getProgress},
        {"deleteLogicalDrive", dcmd::kLdDelete, legacyOf(legacy::kLdDelete), deleteVd},
        {"startLogicalDriveLocate", dcmd::kLdLocateStart, legacyOf(legacy::kLdLocateStart), startLocate},
        {"stopLogicalDriveLocate", dcmd::kLdLocateStop, legacyOf(legacy::kLdLocateStop), stopLocate},
        {"startConsistencyCheck", dcmd::kLdCcStart, legacyOf(legacy::kLdCcStart), start<LdOp::Cc>},
        {"stopConsistencyCheck", dcmd::kLdCcStop, legacyOf(legacy::kLdCcStop), stop<LdOp::Cc>},
        {"pauseResumeConsistencyCheck", dcmd::kLdCcPauseResume, kNoLegacy, pauseResume<LdOp::Cc>},
        {"startInitialization", dcmd::kLdInitStart, legacyOf(legacy::kLdInitStart), start<LdOp::Init>},
        {"stopInitialization", dcmd::kLdInitStop, legacyOf(legacy::kLdInitStop), stop<LdOp::Init>},
        {"modifyLogicalDriveSettings", dcmd::kLdSetProperties, legacyOf(legacy::kLdSetProperties),
         setProperties},
        {"removeBlockedAccess", dcmd::kLdRemoveBlockedAccess, kNoLegacy, removeBlockedAccess},
        {"startLogicalDeviceErase", dcmd::kLdEraseStart, kNoLegacy, startErase},
        {"stopLogicalDeviceErase", dcmd::kLdEraseStop, kNoLegacy, stopErase},
        {"setSSCDLDs", dcmd::kSscdSetLds, kNoLegacy, setSscdLds},
        {"getSSCDLDs", dcmd::kSscdGetLds, kNoLegacy, sscdList},
        {"getLDQueryList", dcmd::kLdGetQueryList, kNoLegacy, queryList},
        {"formatLD", 0, legacyOf(legacy::kFormatLd), formatVd},
    };
    return commands;
}

} // namespace drovexsim
