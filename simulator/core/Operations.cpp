/*
 * Runs the background operations of a simulated RAID controller from start to completion or abort,
 * keeping progress in Operation records and raising an event where the operation has a code for
 * it. operationOf picks the record and eventsOf the matching codes, so the same functions serve
 * each kind of operation. Commands set or clear the active and paused flags; advanceOperations
 * then moves whatever is active by one tick and applies what completion means for drives and
 * groups. Drive states decide virtual drive states: refreshVdStates recounts the members and
 * setVdState reports a difference.
 */
#include "simulator/core/Operations.h"
#include "simulator/core/LdOperationEnds.h"
#include "simulator/core/handlers/DriveGroupOperations.h"

#include "controllerlib/LibStatus.h"
#include "controllerlib/records/LogicalDrive.h"
#include "controllerlib/records/PhysicalDrive.h"

#include <algorithm>

namespace drovexsim {

using namespace drovex;

namespace {

// Event codes of one kind of operation; 0 where the operation has none.
struct OpEvents {
    std::uint32_t start, progress, done, aborted, paused, resumed;
    const char* name;
};

// Erase leaves the switch by break and is returned after it, so every path returns a table. Patrol
// has no start code, and only rebuild and copyback have pause and resume codes, so callers test
// such a code for 0 before raising it.
const OpEvents& eventsOf(PdOp op)
{
    static const OpEvents rebuild{106, 103, 99, 98, 412, 104, "Rebuild"};
    static const OpEvents patrol{0, 94, 445, 542, 0, 0, "Patrol read"};
    static const OpEvents clear{85, 84, 82, 83, 0, 0, "Clear"};
    static const OpEvents copyback{276, 279, 277, 282, 413, 281, "Copyback"};
    static const OpEvents erase{423, 422, 420, 421, 0, 0, "Erase"};
    switch (op) {
    case PdOp::Rebuild:
        return rebuild;
    case PdOp::Patrol:
        return patrol;
    case PdOp::Clear:
        return clear;
    case PdOp::Copyback:
        return copyback;
    case PdOp::Erase:
        break;
    }
    return erase;
}

// Reconstruction has a pause code but no abort or resume code, so stopping or resuming it changes
// the record without an event. All five kinds have a start code, which is why startOperation
// raises it untested.
const OpEvents& eventsOf(LdOp op)
{
    static const OpEvents cc{66, 65, 58, 56, 407, 408, "Consistency check"};
    static const OpEvents bgi{53, 52, 51, 50, 409, 410, "Background initialization"};
    static const OpEvents init{71, 69, 68, 67, 0, 0, "Initialization"};
    static const OpEvents recon{78, 77, 80, 0, 411, 0, "Reconstruction"};
    static const OpEvents erase{428, 427, 425, 426, 0, 0, "Erase"};
    switch (op) {
    case LdOp::Cc:
        return cc;
    case LdOp::Bgi:
        return bgi;
    case LdOp::Init:
        return init;
    case LdOp::Recon:
        return recon;
    case LdOp::Erase:
        break;
    }
    return erase;
}

std::string pdText(const char* what, const char* verb, std::uint16_t dev)
{
    return std::string(what) + " " + verb + " on PD " + std::to_string(dev);
}

std::string ldText(const char* what, const char* verb, std::uint8_t tid)
{
    return std::string(what) + " " + verb + " on VD " + std::to_string(tid);
}

// A drive in the copyback state still counts as a working member, while a rebuilding one counts as
// missing until its rebuild completes. A null drive counts as missing too.
bool memberOnline(const Drive* d)
{
    return d != nullptr && (d->fwState == kPdOnline || d->fwState == kPdCopyback);
}

// Level, missing and member counts of one drive group.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
std::uint8_t stateFor(std::uint8_t raid, unsigned missing, unsigned members)
{
    // Tested first, so a virtual drive without members, 0 of 0 missing, comes out optimal and not
    // offline.
    if (missing == 0) {
        return kLdOptimal;
    }
    // Comes before the level, so that losing the whole set is offline even where the level bears
    // that number: RAID 1 with 1 of 1 missing would otherwise be degraded.
    if (missing >= members) {
        return kLdOffline;
    }
    switch (raid) {
    case 1:
    case 5:
        return missing == 1 ? kLdDegraded : kLdOffline;
    // With four members, one missing still leaves room for a second loss and is partially
    // degraded, two missing are degraded, and three are offline.
    case 6:
        return missing == 1 ? kLdPartiallyDegraded : (missing == 2 ? kLdDegraded : kLdOffline);
    default:
        return kLdOffline;
    }
}

// Pauses a running or resumes a paused operation, then reports it.
template <typename Report> std::uint16_t pauseOrResume(Operation& o, bool pause, Report report)
{
    // Pausing needs an active operation and resuming a paused one, so a repeated request is
    // refused without a report. Progress is left alone, and step carries on from it after a
    // resume.
    if (pause ? !o.active : !o.paused) {
        return kStatusWrongState;
    }
    o.active = !pause;
    o.paused = pause;
    report(o);
    return kStatusOk;
}

// Unlike setDriveState, this needs no Context and leaves the virtual drives alone;
// advanceOperations refreshes them once all drives have moved.
void moveState(Controller& c, EventSink& events, Drive& d, std::uint16_t state)
{
    if (d.fwState != state) {
        std::uint16_t prev = d.fwState;
        d.fwState = state;
        events.raise(c, pdStateEvent(d.deviceId, prev, state));
    }
}

void finishDriveOp(Controller& c, EventSink& events, Drive& d, PdOp op)
{
    // A drive that left the rebuild state while the operation ran keeps its newer state.
    if (op == PdOp::Rebuild && d.fwState == kPdRebuild) {
        moveState(c, events, d, kPdOnline);
    }
    if (op == PdOp::Copyback && d.copybackSource != 0xFFFF) {
        // The destination takes the source's place in its drive groups.
        for (auto& g : c.arrays) {
            // Swapping the id in place keeps the member order: source 5 and destination 9 turn 4,
            // 5, 6 into 4, 9, 6.
            std::replace(g.members.begin(), g.members.end(), d.copybackSource, d.deviceId);
        }
        // The source becomes free once the groups no longer list it. If it is not found, only its
        // state change is skipped and the destination still goes online.
        if (Drive* src = c.findDrive(d.copybackSource)) {
            moveState(c, events, *src, kPdUnconfiguredGood);
        }
        // 0xFFFF stands for no source; it is set only now because the replacement and the lookup
        // above need the id.
        d.copybackSource = 0xFFFF;
        moveState(c, events, d, kPdOnline);
    }
}

} // namespace

// The reference points into the drive itself, so callers change the drive by assigning to it.
Operation& operationOf(Drive& d, PdOp op)
{
    switch (op) {
    case PdOp::Rebuild:
        return d.rebuild;
    case PdOp::Patrol:
        return d.patrol;
    case PdOp::Clear:
        return d.clear;
    case PdOp::Copyback:
        return d.copyback;
    case PdOp::Erase:
        break;
    }
    return d.erase;
}

Operation& operationOf(VirtualDrive& v, LdOp op)
{
    switch (op) {
    case LdOp::Cc:
        return v.cc;
    case LdOp::Bgi:
        return v.bgi;
    case LdOp::Init:
        return v.init;
    case LdOp::Recon:
        return v.recon;
    case LdOp::Erase:
        break;
    }
    return v.erase;
}

void raiseForCopybackSource(Context& ctx, const Drive& destination, std::uint32_t code, const char* verb)
{
    if (destination.copybackSource == 0xFFFF) {
        return;
    }
    // The progress comes from the destination's record but is reported under the source's id.
    ctx.raise(pdProgressEvent(code, destination.copybackSource, destination.copyback,
                              pdText("Copyback", verb, destination.copybackSource)));
}

void setDriveState(Context& ctx, Drive& d, std::uint16_t state)
{
    if (d.fwState == state) {
        return;
    }
    std::uint16_t prev = d.fwState;
    // The new state must be stored before refreshVdStates counts the members. The drive's own
    // event goes out first, ahead of the virtual drive events it leads to.
    d.fwState = state;
    EventSpec spec = pdStateEvent(d.deviceId, prev, state);
    spec.eventClass = static_cast<std::int8_t>(state == kPdFailed ? 2 : (state == kPdOffline ? 1 : 0));
    ctx.raise(spec);
    refreshVdStates(ctx);
}

void refreshVdStates(Context& ctx)
{
    for (auto& v : ctx.ctrl.virtualDrives) {
        // The counts run over all groups of the virtual drive before stateFor judges them; a group
        // reference that is not found adds no members.
        unsigned members = 0, missing = 0;
        for (std::uint16_t ref : v.arrays) {
            if (const DriveGroup* g = ctx.ctrl.findArray(ref)) {
                for (std::uint16_t dev : g->members) {
                    ++members;
                    missing += memberOnline(ctx.ctrl.findDrive(dev)) ? 0 : 1;
                }
            }
        }
        setVdState(ctx, v, stateFor(v.raidLevel, missing, members));
    }
}

void setVdState(Context& ctx, VirtualDrive& v, std::uint8_t state)
{
    if (state == v.state) {
        return;
    }
    EventSpec spec =
        ldEvent(81, v.targetId, "State change on VD " + std::to_string(v.targetId),
                static_cast<std::int8_t>(state == kLdOptimal ? 0 : (state == kLdOffline ? 2 : 1)));
    spec.argKind = kArgLdState;
    // The event carries both states, so the old one is taken before v.state is overwritten.
    spec.word4 = v.state;
    spec.word8 = state;
    v.state = state;
    ctx.raise(spec);
}

std::uint16_t startOperation(Context& ctx, Drive& d, PdOp op)
{
    Operation& o = operationOf(d, op);
    // A paused operation blocks a new start as well, since the reset further down would lose its
    // progress.
    if (o.active || o.paused) {
        return kStatusAlreadyInProgress;
    }
    if (op == PdOp::Rebuild) {
        // A drive already in the rebuild state is accepted too; setDriveState then does nothing,
        // and only the start event is raised.
        if (d.fwState != kPdOffline && d.fwState != kPdFailed && d.fwState != kPdRebuild) {
            return kStatusWrongState;
        }
        setDriveState(ctx, d, kPdRebuild);
    } else if ((op == PdOp::Clear || op == PdOp::Erase) && d.fwState != kPdUnconfiguredGood) {
        // Clear and erase overwrite the drive's data, so a drive in any state but unconfigured
        // good is refused.
        return kStatusWrongState;
    }
    o = Operation();
    o.active = true;
    const OpEvents& ev = eventsOf(op);
    if (ev.start != 0) {
        ctx.raise(pdEvent(ev.start, d.deviceId, pdText(ev.name, "started", d.deviceId)));
    }
    return kStatusOk;
}

std::uint16_t stopOperation(Context& ctx, Drive& d, PdOp op)
{
    Operation& o = operationOf(d, op);
    if (!o.active && !o.paused) {
        return kStatusWrongState;
    }
    o = Operation();
    const OpEvents& ev = eventsOf(op);
    if (ev.aborted != 0) {
        ctx.raise(pdEvent(ev.aborted, d.deviceId, pdText(ev.name, "aborted", d.deviceId), 1));
    }
    // An aborted rebuild leaves incomplete data, so the drive goes offline whatever it was before:
    // one that was failed when the rebuild began also ends up offline.
    if (op == PdOp::Rebuild && d.fwState == kPdRebuild) {
        setDriveState(ctx, d, kPdOffline);
    }
    return kStatusOk;
}

std::uint16_t pauseOperation(Context& ctx, Drive& d, PdOp op, bool pause)
{
    const OpEvents& ev = eventsOf(op);
    return pauseOrResume(operationOf(d, op), pause, [&](const Operation& o) {
        // The flags have already changed when this runs, so a code of 0, as for clear, makes the
        // pause silent but does not prevent it.
        std::uint32_t code = pause ? ev.paused : ev.resumed;
        if (code != 0) {
            ctx.raise(pdProgressEvent(code, d.deviceId, o,
                                      pdText(ev.name, pause ? "paused" : "resumed", d.deviceId)));
        }
    });
}

std::uint16_t startOperation(Context& ctx, VirtualDrive& v, LdOp op)
{
    Operation& o = operationOf(v, op);
    if (o.active || o.paused) {
        return kStatusAlreadyInProgress;
    }
    // RAID 0 holds no redundancy that a consistency check could compare.
    if (op == LdOp::Cc && v.raidLevel == 0) {
        return kStatusWrongState;
    }
    // These four shut each other out while active. Background initialization stands apart on both
    // sides: it may start beside them, and its own activity is not tested. With init active, a
    // consistency check is refused but a background initialization starts.
    if ((v.cc.active || v.init.active || v.recon.active || v.erase.active) && op != LdOp::Bgi) {
        return kStatusOtherOperationRunning;
    }
    o = Operation();
    o.active = true;
    const OpEvents& ev = eventsOf(op);
    ctx.raise(ldEvent(ev.start, v.targetId, ldText(ev.name, "started", v.targetId)));
    return kStatusOk;
}

std::uint16_t stopOperation(Context& ctx, VirtualDrive& v, LdOp op)
{
    Operation& o = operationOf(v, op);
    if (!o.active && !o.paused) {
        return kStatusWrongState;
    }
    o = Operation();
    const OpEvents& ev = eventsOf(op);
    if (ev.aborted != 0) {
        ctx.raise(ldEvent(ev.aborted, v.targetId, ldText(ev.name, "aborted", v.targetId), 1));
    }
    return kStatusOk;
}

std::uint16_t pauseOperation(Context& ctx, VirtualDrive& v, LdOp op, bool pause)
{
    const OpEvents& ev = eventsOf(op);
    return pauseOrResume(operationOf(v, op), pause, [&](const Operation& o) {
        std::uint32_t code = pause ? ev.paused : ev.resumed;
        if (code != 0) {
            ctx.raise(ldProgressEvent(code, v.targetId, o,
                                      ldText(ev.name, pause ? "paused" : "resumed", v.targetId)));
        }
    });
}

std::uint16_t startPatrolRead(Context& ctx)
{
    // A paused patrol counts as in progress too and has to be resumed or stopped before a new one
    // can start.
    if (ctx.ctrl.patrolState != kPatrolStopped) {
        return kStatusAlreadyInProgress;
    }
    for (auto& d : ctx.ctrl.drives) {
        // Only online drives and hot spares join. If no drive is on patrol, the controller is
        // still marked active and the next advanceOperations reports completion.
        if (d.fwState == kPdOnline || d.fwState == kPdHotSpare) {
            d.patrol = Operation();
            d.patrol.active = true;
        }
    }
    ctx.ctrl.patrolState = kPatrolActive;
    ctx.raise(controllerEvent(39, "Patrol Read started"));
    return kStatusOk;
}

std::uint16_t stopPatrolRead(Context& ctx)
{
    if (ctx.ctrl.patrolState == kPatrolStopped) {
        return kStatusWrongState;
    }
    for (auto& d : ctx.ctrl.drives) {
        // Drives that have already finished hold neither flag and raise no abort event.
        if (d.patrol.active || d.patrol.paused) {
            d.patrol = Operation();
            ctx.raise(pdEvent(eventsOf(PdOp::Patrol).aborted, d.deviceId,
                              pdText("Patrol read", "aborted", d.deviceId)));
        }
    }
    ctx.ctrl.patrolState = kPatrolStopped;
    ctx.raise(controllerEvent(36, "Patrol Read stopped"));
    return kStatusOk;
}

std::uint16_t pausePatrolRead(Context& ctx, bool pause)
{
    if (ctx.ctrl.patrolState != (pause ? kPatrolActive : kPatrolPaused)) {
        return kStatusWrongState;
    }
    for (auto& d : ctx.ctrl.drives) {
        // Finished drives have neither flag set, so a resume does not start them again. The drives
        // raise nothing themselves; the one controller event speaks for them.
        if (pause ? d.patrol.active : d.patrol.paused) {
            d.patrol.active = !pause;
            d.patrol.paused = pause;
        }
    }
    ctx.ctrl.patrolState = pause ? kPatrolPaused : kPatrolActive;
    ctx.raise(controllerEvent(38, pause ? "Patrol Read paused" : "Patrol Read resumed"));
    return kStatusOk;
}

namespace {

// Advances one operation; true when it has just completed.
bool step(Operation& o, unsigned opTicks)
{
    if (!o.active) {
        return false;
    }
    // Rounding up keeps the last tick from falling short: with opTicks 10 the increment is 6554,
    // nine ticks give 58986 and the tenth reaches the end. With 1000 it is 66, and the end already
    // comes at tick 993. opTicks must not be 0, as it divides.
    unsigned inc = (65535u + opTicks - 1) / opTicks; // completes after opTicks ticks
    // The cap has to come before the narrowing: 58986 + 6554 is 65540, which would wrap to 4 in 16
    // bits.
    o.progress = static_cast<std::uint16_t>(std::min(65535u, o.progress + inc));
    o.elapsed = static_cast<std::uint16_t>(o.elapsed + 1);
    if (o.progress >= 65535) {
        o = Operation();
        return true;
    }
    return false;
}

} // namespace

// The order within a tick is drives, virtual drives, removals, patrol state, energy pack and last
// the virtual drive states.
void advanceOperations(Controller& c, EventSink& events, unsigned opTicks)
{
    static const PdOp pdOps[] = {PdOp::Rebuild, PdOp::Patrol, PdOp::Clear, PdOp::Copyback, PdOp::Erase};
    static const LdOp ldOps[] = {LdOp::Cc, LdOp::Bgi, LdOp::Init, LdOp::Recon, LdOp::Erase};
    bool drivesChanged = false;
    for (auto& d : c.drives) {
        for (PdOp op : pdOps) {
            Operation& o = operationOf(d, op);
            if (!o.active) {
                continue;
            }
            const OpEvents& ev = eventsOf(op);
            // A copyback's source reports with its destination.
            const std::uint16_t source = op == PdOp::Copyback ? d.copybackSource : 0xFFFF;
            if (step(o, opTicks)) {
                events.raise(c, pdEvent(ev.done, d.deviceId, pdText(ev.name, "complete", d.deviceId)));
                if (source != 0xFFFF) {
                    events.raise(c, pdEvent(ev.done, source, pdText(ev.name, "complete", source)));
                }
                // Runs after the completion events, so that the state events it raises follow
                // them.
                finishDriveOp(c, events, d, op);
                drivesChanged = true;
            } else {
                events.raise(
                    c, pdProgressEvent(ev.progress, d.deviceId, o, pdText(ev.name, "progress", d.deviceId)));
                if (source != 0xFFFF) {
                    events.raise(
                        c, pdProgressEvent(ev.progress, source, o, pdText(ev.name, "progress", source)));
                }
            }
        }
    }
    // Target ids are gathered here and handled after the loop, so that the list is not altered by
    // removals while it is being walked.
    std::vector<std::uint8_t> removed;
    for (auto& v : c.virtualDrives) {
        for (LdOp op : ldOps) {
            Operation& o = operationOf(v, op);
            if (!o.active) {
                continue;
            }
            const OpEvents& ev = eventsOf(op);
            if (step(o, opTicks)) {
                events.raise(c, ldEvent(ev.done, v.targetId, ldText(ev.name, "complete", v.targetId)));
                if (finishLdOperation(c, v, op)) {
                    removed.push_back(v.targetId);
                }
                if (op == LdOp::Recon) {
                    finishReconstruction(c, events, v);
                }
            } else {
                events.raise(
                    c, ldProgressEvent(ev.progress, v.targetId, o, ldText(ev.name, "progress", v.targetId)));
            }
        }
    }
    for (std::uint8_t targetId : removed) {
        removeVirtualDrive(c, events, targetId);
    }
    // The patrol ends with the last drive still reading. A paused patrol has no active drives
    // either, so testing for the active state keeps a pause from passing for completion.
    if (c.patrolState == kPatrolActive) {
        bool running = false;
        for (const auto& d : c.drives) {
            running = running || d.patrol.active;
        }
        if (!running) {
            c.patrolState = kPatrolStopped;
            events.raise(c, controllerEvent(35, "Patrol Read complete"));
        }
    }
    EnergyPack& pack = c.energyPack;
    // step changes the learn cycle, so it stands last and runs only for a present pack that is
    // learning.
    if (pack.present && pack.learn.active && step(pack.learn, opTicks)) {
        ++pack.cycleCount;
        EventSpec spec = controllerEvent(152, "Energy pack learn cycle completed");
        spec.locale = kLocaleEnergyPack;
        events.raise(c, spec);
    }
    // One refresh after all drives have moved judges the virtual drives by the final states of the
    // tick, not by those halfway through a copyback. It needs a Context, which is put together
    // with an empty Hardware.
    if (drivesChanged) {
        Hardware none;
        Context ctx{c, events, none};
        refreshVdStates(ctx);
    }
}

} // namespace drovexsim
