// The drive-group operations of a controller, each named by one of the drive
// group's logical drives (its reference in mailbox bytes 0-3): the
// reconstruction (RAID-level migration or capacity expansion), drive
// security, protection information off, transport readiness and hiding.
// Each change raises its own event and 399, which counts on the
// configuration, so that a reader of the configuration reads it again.
#include "simulator/core/LdOperationEnds.h"
#include "simulator/core/handlers/DriveGroupOperations.h"
#include "simulator/core/handlers/HandlerSupport.h"

#include "simulator/core/EventFactory.h"
#include "simulator/core/Operations.h"

#include "controllerlib/DcmdOpcodes.h"
#include "controllerlib/RecordAccess.h"
#include "controllerlib/records/PhysicalDrive.h"
#include "controllerlib/records/WholeRecords.h"

#include <algorithm>
#include <string>

namespace drovexsim {

using namespace drovex;

namespace {

// Carries out commands on a whole drive group that is found through one of its logical drives. A
// handler resolves the reference with referencedVd, checks what the command requires, changes the
// model and raises its events. A group is not stored as such: it is worked out from the array
// references that logical drives have in common. Reconstruction takes two stages: reconstruct
// checks the record and keeps the new level, kind and drives on the logical drive, and
// finishReconstruction later applies them to the arrays and the drive states.
constexpr std::uint32_t kConfigurationChanged = 399;
// Entry i starts at byte 8 + 4 * i with the device id, and its sequence number follows two bytes
// later. The last of 32 entries ends at byte 136, the size of the record, so the limit on the
// count also keeps the reads inside it.
constexpr std::size_t kReconEntries = 8;
constexpr std::size_t kReconEntrySize = 4;
constexpr std::size_t kReconMaxEntries = 32;
constexpr std::uint8_t kReconSameCount = 0;
constexpr std::uint8_t kReconAdd = 1;
constexpr std::uint8_t kReconRemove = 2;
constexpr std::uint8_t kWholeDriveGroup = 1;

// The logical drive the reference names; its sequence number must match.
VirtualDrive* referencedVd(Context& ctx, const Request& req, std::uint16_t& status)
{
    // status is written only on failure, so callers set it to kStatusOk first and return it when
    // the result is null. An unknown target and an outdated sequence number give different codes.
    VirtualDrive* v = ctx.ctrl.findVd(req.ldTarget());
    if (v == nullptr) {
        status = kStatusNotFound;
    } else if (req.ldSequence() != v->sequence) {
        status = kStatusInvalidParameter;
        v = nullptr;
    }
    return v;
}

// One common reference is enough. A logical drive without arrays shares nothing, not even with
// itself, which is why forEachOfGroup also compares addresses.
bool sharesArray(const VirtualDrive& a, const VirtualDrive& b)
{
    return std::any_of(a.arrays.begin(), a.arrays.end(), [&](std::uint16_t ref) {
        return std::find(b.arrays.begin(), b.arrays.end(), ref) != b.arrays.end();
    });
}

// The logical drives of v's drive group (v included).
template <class Fn> void forEachOfGroup(Controller& c, const VirtualDrive& v, Fn fn)
{
    // The other drives are compared with v alone: if v uses array 0, a second drive arrays 0 and 1
    // and a third array 1, a call for v reaches the second but not the third. fn must not add or
    // remove logical drives, because the loop runs over the live list, nor change arrays, because
    // later comparisons read them.
    for (VirtualDrive& other : c.virtualDrives) {
        if (&other == &v || sharesArray(other, v)) {
            fn(other);
        }
    }
}

// Both events name v, the logical drive the command referred to, so a change to a whole group
// still raises one pair and not a pair for every member.
void raiseChange(Context& ctx, std::uint32_t code, const VirtualDrive& v, const std::string& what)
{
    const std::string target = std::to_string(v.targetId);
    ctx.raise(ldEvent(code, v.targetId, what + " on VD " + target));
    ctx.raise(ldEvent(kConfigurationChanged, v.targetId, "Configuration changed on VD " + target));
}

// Looks only in the arrays that v itself refers to. A reference without a matching drive group
// adds no members and is passed over.
bool isMember(const Controller& c, const VirtualDrive& v, std::uint16_t deviceId)
{
    for (std::uint16_t ref : v.arrays) {
        for (const DriveGroup& g : c.arrays) {
            if (g.ref == ref && std::find(g.members.begin(), g.members.end(), deviceId) != g.members.end()) {
                return true;
            }
        }
    }
    return false;
}

// Slot 161: the 136-byte record; mailbox bytes 0-3 are its first four.
std::uint16_t reconstruct(Context& ctx, const Request& req)
{
    if (!hasInput(req, reconstruction::kSize)) {
        return kStatusInvalidParameter;
    }
    std::uint16_t status = kStatusOk;
    VirtualDrive* v = referencedVd(ctx, req, status);
    if (v == nullptr) {
        return status;
    }
    const ConstRecord record(req.data, reconstruction::kSize);
    // The logical drive is named twice, in the mailbox and in the record, and both must agree:
    // target in byte 0, sequence number in bytes 2-3.
    if (record.u8(0) != v->targetId || record.u16(2) != v->sequence) {
        return kStatusInvalidParameter;
    }
    const std::uint8_t kind = record.u8(4);
    const std::size_t count = record.u8(6);
    if (kind > kReconRemove || count > kReconMaxEntries) {
        return kStatusInvalidParameter;
    }
    std::vector<std::uint16_t> drives;
    // This loop only checks and collects, so a bad entry refuses the command before anything in
    // the model has changed. A count of 0 passes with an empty list, which leaves a change of
    // level alone.
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint16_t deviceId = record.u16(kReconEntries + i * kReconEntrySize);
        const Drive* d = ctx.ctrl.findDrive(deviceId);
        // For entry 2 the device id is read at byte 16 and the sequence number at byte 18.
        if (d == nullptr || record.u16(kReconEntries + i * kReconEntrySize + 2) != d->sequence) {
            return kStatusInvalidParameter;
        }
        const bool member = isMember(ctx.ctrl, *v, deviceId);
        // A drive to add must be outside the arrays and unconfigured good, and a drive to remove
        // must be a member. With an unchanged count the list may mix members with unconfigured
        // good drives.
        if ((kind == kReconAdd && (member || d->fwState != kPdUnconfiguredGood)) ||
            (kind == kReconRemove && !member) ||
            (kind == kReconSameCount && !member && d->fwState != kPdUnconfiguredGood)) {
            return kStatusWrongState;
        }
        drives.push_back(deviceId);
    }
    // The operation starts before the request is stored on the logical drive, so a refused start
    // leaves the level, kind and drives that finishReconstruction reads as they were.
    status = startOperation(ctx, *v, LdOp::Recon);
    if (status == kStatusOk) {
        v->reconLevel = record.u8(5);
        v->reconKind = kind;
        v->reconDrives = drives;
        // Byte 7 is an expansion's share of the free space; 0 marks a
        // drive-group migration.
        noteExpansionStart(*v, record.u8(7));
    }
    return status;
}

// Slot 123: drive security on for the drive group and its member drives.
std::uint16_t secureDriveGroup(Context& ctx, const Request& req)
{
    std::uint16_t status = kStatusOk;
    VirtualDrive* v = referencedVd(ctx, req, status);
    if (v == nullptr) {
        return status;
    }
    // Only the named logical drive is tested; others in the group may be secured already and are
    // simply set again.
    if (v->secured) {
        return kStatusWrongState;
    }
    forEachOfGroup(ctx.ctrl, *v, [&](VirtualDrive& member) {
        member.secured = true;
        // The physical drives are reached through the array references. A drive met more than once
        // is set to the same value again, and a reference or device id that finds nothing is
        // skipped.
        for (std::uint16_t ref : member.arrays) {
            if (const DriveGroup* g = ctx.ctrl.findArray(ref)) {
                for (std::uint16_t id : g->members) {
                    if (Drive* d = ctx.ctrl.findDrive(id)) {
                        d->secured = true;
                    }
                }
            }
        }
    });
    ctx.raise(
        ldEvent(kConfigurationChanged, v->targetId, "Security enabled on VD " + std::to_string(v->targetId)));
    return kStatusOk;
}

// Slot 130: protection information off for the drive group.
std::uint16_t disableProtection(Context& ctx, const Request& req)
{
    std::uint16_t status = kStatusOk;
    VirtualDrive* v = referencedVd(ctx, req, status);
    if (v == nullptr) {
        return status;
    }
    // There is no test of the present setting, so repeating the command succeeds and raises its
    // events again.
    forEachOfGroup(ctx.ctrl, *v, [](VirtualDrive& member) { member.dataProtection = 0; });
    raiseChange(ctx, 444, *v, "Protection disabled");
    return kStatusOk;
}

// Slots 131 / 132: transport readiness of the drive group (mailbox byte 4 of
// 131: the dedicated spares taken along, 0 all, 1 none, 2 exclusive only).
template <bool On> std::uint16_t transportReady(Context& ctx, const Request& req)
{
    std::uint16_t status = kStatusOk;
    VirtualDrive* v = referencedVd(ctx, req, status);
    if (v == nullptr) {
        return status;
    }
    // On is the requested setting, so one body serves both commands and asking for the setting
    // already in force is refused. The named logical drive decides; the rest of the group takes
    // the new value whatever it had.
    if (v->transportReady == On) {
        return kStatusWrongState;
    }
    forEachOfGroup(ctx.ctrl, *v, [](VirtualDrive& member) { member.transportReady = On; });
    raiseChange(ctx, On ? 435 : 436, *v, On ? "Transport ready set" : "Transport ready cleared");
    return kStatusOk;
}

// Slots 133 / 134: hidden or shown; mailbox byte 4 = 1 names the whole drive
// group, 0 the logical drive alone.
template <bool On> std::uint16_t hidden(Context& ctx, const Request& req)
{
    std::uint16_t status = kStatusOk;
    VirtualDrive* v = referencedVd(ctx, req, status);
    if (v == nullptr) {
        return status;
    }
    if (v->hidden == On) {
        return kStatusWrongState;
    }
    // Any value other than 1 changes the named logical drive alone. The test above looks at that
    // drive in both cases, so a group request is refused if it already has the setting, even when
    // others in the group do not.
    if (req.mbox[4] == kWholeDriveGroup) {
        forEachOfGroup(ctx.ctrl, *v, [](VirtualDrive& member) { member.hidden = On; });
    } else {
        v->hidden = On;
    }
    raiseChange(ctx, On ? 372 : 373, *v, On ? "Hidden" : "Shown");
    return kStatusOk;
}

} // namespace

void finishReconstruction(Controller& c, EventSink& events, VirtualDrive& v)
{
    // reconLevel is compared with the primary level derived from raidLevel. When the two agree,
    // raidLevel is left untouched and keeps whatever it expresses beyond the primary level.
    if (v.reconLevel != primaryRaidLevel(v.raidLevel)) {
        v.raidLevel = v.reconLevel;
    }
    for (std::uint16_t deviceId : v.reconDrives) {
        Drive* d = c.findDrive(deviceId);
        if (d == nullptr) {
            continue;
        }
        if (v.reconKind == kReconRemove) {
            for (std::uint16_t ref : v.arrays) {
                if (DriveGroup* g = c.findArray(ref)) {
                    // std::remove only moves the kept ids to the front, and erase then cuts off
                    // the tail. An array that does not hold the drive is left as it is.
                    g->members.erase(std::remove(g->members.begin(), g->members.end(), deviceId),
                                     g->members.end());
                }
            }
            d->fwState = kPdUnconfiguredGood;
        } else if (!isMember(c, v, deviceId) && !v.arrays.empty()) {
            // New drives join the last array of v and go online only if that array is found.
            // Members listed in a same-count request fail the isMember test above, so they are not
            // entered twice.
            if (DriveGroup* g = c.findArray(v.arrays.back())) {
                g->members.push_back(deviceId);
                d->fwState = kPdOnline;
            }
        }
    }
    // Emptied once applied, so that a later call does not add or remove the same drives again.
    v.reconDrives.clear();
    events.raise(c, ldEvent(kConfigurationChanged, v.targetId,
                            "Configuration changed on VD " + std::to_string(v.targetId)));
}

const std::vector<Command>& driveGroupOperationCommands()
{
    static const std::vector<Command> commands = {
        {"secureJBODDriveGroup", dcmd::kLdSecureDriveGroup, kNoLegacy, secureDriveGroup},
        {"disableProtection", dcmd::kLdDisableProtection, kNoLegacy, disableProtection},
        {"setTransportReady", dcmd::kLdSetTransportReady, kNoLegacy, transportReady<true>},
        {"clearTransportReady", dcmd::kLdClearTransportReady, kNoLegacy, transportReady<false>},
        {"setVirtualDriveHidden", dcmd::kLdSetHidden, kNoLegacy, hidden<true>},
        {"clearVirtualDriveHidden", dcmd::kLdClearHidden, kNoLegacy, hidden<false>},
        {"performReconstruction", dcmd::kLdReconstruct, kNoLegacy, reconstruct},
    };
    return commands;
}

} // namespace drovexsim
