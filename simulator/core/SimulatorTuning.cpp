// Control commands that shape what the controllers answer: field overrides,
// targeted faults, the controller clock and the reboot that takes pending
// modes (the command list is at the top of SimulatorControl.cpp).
#include "simulator/core/SimulatorControl.h"

#include "simulator/core/Options.h"
#include "simulator/core/handlers/HandlerSupport.h"

#include <ctime>
#include <sstream>

namespace drovexsim {

using namespace drovex;

// Takes the controller's index in the simulator, not its edition id, and throws instead of
// returning null. The commands below lock m_mutex and call ensureLoaded() before they come here,
// and they must keep the lock for as long as they use the reference.
Controller& SimulatorControl::controllerArg(const std::string& text)
{
    Controller* c = m_sim.controllerByIndex(static_cast<std::size_t>(numberText(text, "controller")));
    if (c == nullptr) {
        throw OptionError("no controller " + text);
    }
    return *c;
}

// The code is passed apart from the override because the event= option can replace the record's
// own. An override for any device raises one event for each drive or virtual drive, while a device
// number that matches none raises nothing. The caller holds m_mutex.
void SimulatorControl::raiseChange(Controller& c, const Override& o, std::uint32_t code)
{
    const std::string what = "Changed: " + o.record.name;
    switch (o.record.event) {
    case ChangeEvent::Drive:
        for (const Drive& d : c.drives) {
            if (o.anyDevice || d.deviceId == o.device) {
                m_sim.raise(c, pdEvent(code, d.deviceId, what + " of PD " + std::to_string(d.deviceId)));
            }
        }
        break;
    case ChangeEvent::LogicalDrive:
        for (const VirtualDrive& v : c.virtualDrives) {
            if (o.anyDevice || v.targetId == o.device) {
                m_sim.raise(c, ldEvent(code, v.targetId, what + " of VD " + std::to_string(v.targetId)));
            }
        }
        break;
    case ChangeEvent::Enclosure: {
        EventSpec spec = controllerEvent(code, what);
        spec.locale = kLocaleEnclosure;
        // Unlike drives, enclosures get a single event even when the override covers any device.
        // It then names the first enclosure, or o.device if the controller has none.
        spec.id = static_cast<std::uint16_t>(o.anyDevice && !c.enclosures.empty() ? c.enclosures[0].deviceId
                                                                                  : o.device);
        m_sim.raise(c, spec);
        break;
    }
    case ChangeEvent::EnergyPack: {
        EventSpec spec = controllerEvent(code, what);
        spec.locale = kLocaleEnergyPack;
        m_sim.raise(c, spec);
        break;
    }
    default:
        m_sim.raise(c, controllerEvent(code, what));
        break;
    }
}

// override <ctrl> record=<name|0x..|t/c> offset=N (width=W value=V | bit=B value=V | hex=H)
//          [device=N] [event=CODE|none]
std::string SimulatorControl::ctlOverride(const std::vector<std::string>& args)
{
    if (args.size() < 3) {
        throw OptionError(
            "override <ctrl> record= offset= (width= value= | bit= value= | hex=) [device=] [event=]");
    }
    Options options = optionsOf(args, 2);
    std::string event = options.count("event") ? options["event"] : std::string();
    Override o = overrideOf(options);
    // The record's own code is the default, event=none turns it into 0, and event=CODE replaces
    // it. A code of 0 raises nothing further down, so event=0 works like event=none.
    std::uint32_t code = o.record.eventCode;
    if (event == "none") {
        code = 0;
    } else if (!event.empty()) {
        code = static_cast<std::uint32_t>(numberText(event, "event"));
    }
    std::lock_guard<std::mutex> lock(m_sim.m_mutex);
    m_sim.ensureLoaded();
    Controller& c = controllerArg(args[1]);
    // The list stores a copy of o, so whatever noteModel() records in it has to be there before
    // the push.
    noteModel(o, m_sim.recordProbe(c));
    c.overrides.push_back(o);
    if (code != 0) {
        raiseChange(c, o, code);
    }
    // The answer is the new override's index, as `overrides <ctrl> remove` takes it: the first
    // override answers "0".
    return std::to_string(c.overrides.size() - 1);
}

// overrides <ctrl> [clear | remove <index>]
std::string SimulatorControl::ctlOverrides(const std::vector<std::string>& args)
{
    if (args.size() < 2) {
        throw OptionError("overrides <ctrl> [clear | remove <index>]");
    }
    std::lock_guard<std::mutex> lock(m_sim.m_mutex);
    m_sim.ensureLoaded();
    Controller& c = controllerArg(args[1]);
    if (args.size() == 2) {
        std::string out;
        for (std::size_t i = 0; i < c.overrides.size(); ++i) {
            out += std::to_string(i) + " " + c.overrides[i].describe() + "\n";
        }
        return out;
    }
    if (args[2] == "clear" && args.size() == 3) {
        c.overrides.clear();
        return "ok";
    }
    if (args[2] == "remove" && args.size() == 4) {
        std::size_t index = static_cast<std::size_t>(numberText(args[3], "index"));
        // Erasing at or past the end is undefined, so the index is checked first.
        if (index >= c.overrides.size()) {
            throw OptionError("no override " + args[3]);
        }
        // Later overrides move down by one. After removing 1 from 0, 1 and 2, the former 2 answers
        // to 1, so an index that `override` returned earlier may no longer fit.
        c.overrides.erase(c.overrides.begin() + static_cast<std::ptrdiff_t>(index));
        return "ok";
    }
    throw OptionError("overrides <ctrl> [clear | remove <index>]");
}

// The commands of a controller (or of all: "*") that `options` name, as
// `fail` and `hold` read them.
Fault SimulatorControl::commandsArg(const std::string& controller, const Options& options)
{
    // This method takes m_mutex itself and releases it on return. The mutex is not recursive, so a
    // caller that already held it would deadlock.
    Fault f = faultOf(options);
    std::lock_guard<std::mutex> lock(m_sim.m_mutex);
    m_sim.ensureLoaded();
    if (controller != "*") {
        f.anyController = false;
        // The text is an index, but the fault stores the edition id of the controller found there.
        // With "*" the lookup is skipped and the fault stays as faultOf() built it.
        f.ctrlId = controllerArg(controller).editionId;
    }
    return f;
}

// fail <ctrl|*> <0xOPCODE|t/c|record> <status> [count] [mbox=P] [device=N] [count=N | nth=N | from=N]
std::string SimulatorControl::ctlFail(const std::vector<std::string>& args)
{
    if (args.size() < 4) {
        throw OptionError("fail <ctrl|*> <0xOPCODE|t/c|record> <status> [count] [mbox= device= nth= from=]");
    }
    std::size_t first = 4;
    Options options;
    // A fifth word without '=' is the short form of count=. Options are merged after it, so `fail
    // 0 <command> 3 2 count=5` ends up with a count of 5.
    if (args.size() > 4 && args[4].find('=') == std::string::npos) {
        options["count"] = args[4];
        first = 5;
    }
    for (const auto& o : optionsOf(args, first)) {
        options[o.first] = o.second;
    }
    // The positional words are stored last, so they win over any command= or status= among the
    // options.
    options["command"] = args[2];
    options["status"] = args[3];
    const Fault f = commandsArg(args[1], options);
    // The lock is taken only now because commandsArg() has locked and released the same mutex by
    // itself.
    std::lock_guard<std::mutex> lock(m_sim.m_mutex);
    m_sim.m_faults.add(f);
    return "ok";
}

// hold <ctrl|*> <0xOPCODE|t/c|record> [mbox=P] [device=N] [count=N | nth=N | from=N]
std::string SimulatorControl::ctlHold(const std::vector<std::string>& args)
{
    if (args.size() < 3) {
        throw OptionError("hold <ctrl|*> <0xOPCODE|t/c|record> [mbox= device= count= nth= from=]");
    }
    Options options = optionsOf(args, 3);
    options["command"] = args[2];
    // A hold is parsed by the same code as a fault but has no status word on its line, so the
    // option is filled in here.
    options["status"] = "0";
    m_sim.m_holds.add(commandsArg(args[1], options));
    return "ok";
}

// faults | faults clear | faults remove <index>
std::string SimulatorControl::ctlFaults(const std::vector<std::string>& args)
{
    // ensureLoaded() is not called, since these forms touch only the fault list and not the
    // controllers.
    std::lock_guard<std::mutex> lock(m_sim.m_mutex);
    if (args.size() == 1) {
        return m_sim.m_faults.list();
    }
    if (args[1] == "clear" && args.size() == 2) {
        m_sim.m_faults.clear();
        return "ok";
    }
    if (args[1] == "remove" && args.size() == 3) {
        if (!m_sim.m_faults.remove(static_cast<std::size_t>(numberText(args[2], "index")))) {
            throw OptionError("no fault " + args[2]);
        }
        return "ok";
    }
    throw OptionError("faults | faults clear | faults remove <index>");
}

// clock <ctrl|*> [pin <YYYY-MM-DDTHH:MM:SS> | run]
std::string SimulatorControl::ctlClock(const std::vector<std::string>& args)
{
    if (args.size() < 2 || args.size() > 4) {
        throw OptionError("clock <ctrl|*> [pin <YYYY-MM-DDTHH:MM:SS> | run]");
    }
    std::lock_guard<std::mutex> lock(m_sim.m_mutex);
    m_sim.ensureLoaded();
    // Both forms of the argument end in one list, so the code below treats one controller and "*"
    // alike. With "*" and no controllers the answer is empty.
    std::vector<Controller*> targets;
    if (args[1] == "*") {
        for (auto& c : m_sim.m_hw.controllers) {
            targets.push_back(c.get());
        }
    } else {
        targets.push_back(&controllerArg(args[1]));
    }
    if (args.size() == 4 && args[2] == "pin") {
        // The time is parsed once, before the loop, so all targets are pinned to the same second.
        std::int64_t at = dateTimeText(args[3]);
        for (Controller* c : targets) {
            c->clockPinned = true;
            c->pinnedTime = at;
        }
    } else if (args.size() == 3 && args[2] == "run") {
        for (Controller* c : targets) {
            // The clock runs on from where it stood.
            c->clockOffset = static_cast<std::int64_t>(controllerSeconds(*c)) + 946684800 -
                             static_cast<std::int64_t>(std::time(nullptr));
            c->clockPinned = false;
        }
    } else if (args.size() != 2) {
        throw OptionError("clock <ctrl|*> [pin <YYYY-MM-DDTHH:MM:SS> | run]");
    }
    // The query, pin and run forms all answer with the resulting time and state, one line for each
    // target.
    std::string out;
    for (Controller* c : targets) {
        out += dateTimeOf(static_cast<std::int64_t>(controllerSeconds(*c)) + 946684800) +
               (c->clockPinned ? " pinned\n" : " running\n");
    }
    return out;
}

// reboot <ctrl>
std::string SimulatorControl::ctlReboot(const std::vector<std::string>& args)
{
    if (args.size() != 2) {
        throw OptionError("reboot <ctrl>");
    }
    std::lock_guard<std::mutex> lock(m_sim.m_mutex);
    m_sim.ensureLoaded();
    // controllerArg() throws for an unknown controller before any mode is applied. The lock is
    // held until applyPendingModes() has returned.
    Context ctx{controllerArg(args[1]), m_sim, m_sim.m_hw};
    applyPendingModes(ctx);
    return "ok";
}

} // namespace drovexsim
