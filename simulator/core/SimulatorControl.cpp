// The text control interface for tests and for exploring by hand:
//
//   reset                         reload the configured hardware
//   load <json text>              replace the hardware by a description
//   tick [n]                      advance background operations n ticks
//   sync [ms]                     wait until queued events are delivered
//   events hold|deliver           queue events without delivering them (late
//                                 events), or deliver them again
//   event <ctrl|@ID> <code> [kind=K] [id=N | drive=N] [prog=P] [prev=S] [new=S] [class=C] [locale=L]
//         [arg=HEX] [stamp=N|boot:N] [edition=main|ZQ|GX3|GX2] [desc=text...]
//                                 @ID: any controller id, also one the hardware lacks;
//                                 drive=N: drive N of the controller, with its enclosure and slot
//   pd <ctrl> <dev> insert|remove|fail|state <n>
//   vd <ctrl> <target> state <n>  set a virtual drive's state (0 offline .. 3 optimal)
//   override <ctrl> record=R offset=N (width=W value=V | bit=B value=V | hex=H) [device=N] [event=CODE|none]
//   overrides <ctrl> [clear | remove <index>]
//   fail <ctrl|*> <0xOPCODE|t/c|record> <status> [count] [mbox=P] [device=N] [count=N | nth=N | from=N]
//   faults [clear | remove <index>]
//   clearfaults
//   hold <ctrl|*> <0xOPCODE|t/c|record> [mbox=P] [device=N] [count=N | nth=N | from=N]
//                                 a matching command runs, its caller waits for the answer
//   held                          the number of callers waiting for a held answer
//   release                       removes the holds and answers every held caller
//   clock <ctrl|*> [pin <YYYY-MM-DDTHH:MM:SS> | run]
//   trace count <0xOPCODE|t/c> | trace clear | trace dump
//   dump                          controllers, drives and virtual drives in short
//   reboot <ctrl>                 the controller takes its pending personality and profile
//   lastconfig <ctrl>             the last addConfigurationData buffer in hexadecimal
//
// <ctrl> is the controller's position in the hardware description; records
// are named as in RecordTargets.cpp, or by "0x%08X" opcode or "t/c".
#include "simulator/core/SimulatorControl.h"

#include "simulator/core/Operations.h"
#include "simulator/core/Options.h"

#include "controllerlib/LegacyCommands.h"
#include "controllerlib/records/LogicalDrive.h"
#include "controllerlib/records/PhysicalDrive.h"

#include <cstdlib>
#include <sstream>
#include <stdexcept>

namespace drovexsim {

using namespace drovex;

namespace {

class BadLine : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

std::vector<std::string> split(const std::string& line)
{
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;) {
        words.push_back(w);
    }
    return words;
}

unsigned long toNumber(const std::string& text, const char* what)
{
    char* end = nullptr;
    unsigned long v = std::strtoul(text.c_str(), &end, 0);
    if (text.empty() || end == nullptr || *end != '\0') {
        throw BadLine(std::string("bad ") + what + ": " + text);
    }
    return v;
}

// An event's time stamp: "N" seconds since 2000 on the controller clock, or
// "boot:N" seconds since the controller started (top byte 0xFF).
std::uint32_t eventTimeStamp(const std::string& text)
{
    const std::string boot = "boot:";
    if (text.compare(0, boot.size(), boot) == 0) {
        const unsigned long seconds = toNumber(text.substr(boot.size()), "stamp");
        if (seconds > 0xFFFFFF) {
            throw BadLine("stamp=boot: holds at most 16777215 seconds");
        }
        return 0xFF000000U | static_cast<std::uint32_t>(seconds);
    }
    const unsigned long stamp = toNumber(text, "stamp");
    if (stamp > 0xFFFFFFFFUL) {
        throw BadLine("bad stamp: " + text);
    }
    return static_cast<std::uint32_t>(stamp);
}

// "0x01010000" → DCMD; "t/c" → legacy command.
// The three outputs of one parse, named by their roles.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
void parseCommand(const std::string& text, bool& dcmd, std::uint32_t& opcode, std::uint16_t& legacy)
{
    auto slash = text.find('/');
    if (slash != std::string::npos) {
        dcmd = false;
        legacy = legacyKey(static_cast<std::uint8_t>(toNumber(text.substr(0, slash), "type")),
                           static_cast<std::uint8_t>(toNumber(text.substr(slash + 1), "command")));
        opcode = 0;
    } else {
        dcmd = true;
        opcode = static_cast<std::uint32_t>(toNumber(text, "opcode"));
        legacy = 0;
    }
}

// The edition named, else the one whose ids the controller id has.
Edition editionArg(const std::string& name, std::uint32_t ctrlId)
{
    for (int e = 0; e < kEditionCount; ++e) {
        if (name == editionName(static_cast<Edition>(e))) {
            return static_cast<Edition>(e);
        }
    }
    if (!name.empty()) {
        throw BadLine("unknown edition: " + name);
    }
    switch (ctrlId >> 24) {
    case 0x05:
        return Edition::ZQ;
    case 0x04:
        return Edition::GX3;
    case 0x02:
        return Edition::GX2;
    default:
        return Edition::Main;
    }
}

// An event that names a drive of the model (drive=N) names one the
// controller has.
void requireModelDrive(Controller& c, const EventSpec& spec)
{
    if (spec.driveFromModel && c.findDrive(spec.id) == nullptr) {
        throw BadLine("no drive " + std::to_string(spec.id) + " on the controller");
    }
}

} // namespace

bool SimulatorControl::run(const std::string& line, std::string& answer)
{
    std::vector<std::string> words = split(line);
    try {
        if (words.empty()) {
            throw BadLine("empty control line");
        }
        const std::string& verb = words[0];
        if (verb == "reset") {
            m_sim.reset();
            answer = "ok";
        } else if (verb == "load") {
            std::string text = line.substr(line.find("load") + 4);
            try {
                m_sim.loadHardwareText(text);
            } catch (const std::exception& e) {
                throw BadLine(e.what());
            }
            answer = "ok";
        } else if (verb == "tick") {
            m_sim.tick(words.size() > 1 ? static_cast<unsigned>(toNumber(words[1], "count")) : 1);
            answer = "ok";
        } else if (verb == "sync") {
            unsigned ms = words.size() > 1 ? static_cast<unsigned>(toNumber(words[1], "time-out")) : 5000;
            if (!m_sim.waitEventsDelivered(ms)) {
                throw BadLine("events still pending");
            }
            answer = "ok";
        } else if (verb == "events") {
            if (words.size() != 2 || (words[1] != "hold" && words[1] != "deliver")) {
                throw BadLine("events hold | events deliver");
            }
            m_sim.m_delivery.holdEvents(words[1] == "hold");
            answer = "ok";
        } else if (verb == "event") {
            answer = ctlEvent(words);
        } else if (verb == "pd") {
            answer = ctlDrive(words);
            std::lock_guard<std::mutex> lock(m_sim.m_mutex);
            for (auto& c : m_sim.m_hw.controllers) {
                m_sim.releaseChangedOverrides(*c);
            }
        } else if (verb == "vd") {
            answer = ctlVirtualDrive(words);
        } else if (verb == "fail") {
            answer = ctlFail(words);
        } else if (verb == "faults") {
            answer = ctlFaults(words);
        } else if (verb == "clearfaults") {
            answer = ctlFaults({"faults", "clear"});
        } else if (verb == "hold") {
            answer = ctlHold(words);
        } else if (verb == "held") {
            answer = std::to_string(m_sim.m_holds.waiting());
        } else if (verb == "release") {
            m_sim.m_holds.release();
            answer = "ok";
        } else if (verb == "override") {
            answer = ctlOverride(words);
        } else if (verb == "overrides") {
            answer = ctlOverrides(words);
        } else if (verb == "clock") {
            answer = ctlClock(words);
        } else if (verb == "trace" && words.size() >= 2) {
            std::lock_guard<std::mutex> lock(m_sim.m_mutex);
            if (words[1] == "clear") {
                m_sim.m_trace.clear();
                answer = "ok";
            } else if (words[1] == "count" && words.size() == 3) {
                bool dcmd;
                std::uint32_t opcode;
                std::uint16_t legacy;
                parseCommand(words[2], dcmd, opcode, legacy);
                answer = std::to_string(
                    dcmd ? m_sim.m_trace.count(opcode)
                         : m_sim.m_trace.countLegacy(static_cast<std::uint8_t>(legacy >> 8),
                                                     static_cast<std::uint8_t>(legacy & 0xFF)));
            } else if (words[1] == "dump") {
                answer.clear();
                for (const auto& e : m_sim.m_trace.entries()) {
                    answer += e.line() + "\n";
                }
            } else {
                throw BadLine("trace count <command> | trace clear | trace dump");
            }
        } else if (verb == "reboot") {
            answer = ctlReboot(words);
        } else if (verb == "dump") {
            answer = ctlDump();
        } else if (verb == "lastconfig") {
            answer = ctlLastConfig(words);
        } else {
            throw BadLine("unknown control command: " + verb);
        }
        return true;
    } catch (const BadLine& e) {
        answer = e.what();
        return false;
    } catch (const OptionError& e) {
        answer = e.what();
        return false;
    }
}

std::string SimulatorControl::ctlEvent(const std::vector<std::string>& args)
{
    if (args.size() < 3) {
        throw BadLine(
            "event <ctrl|@ID> <code> [kind= id= prog= prev= new= class= locale= arg= stamp= edition= desc=]");
    }
    EventSpec spec;
    spec.code = static_cast<std::uint32_t>(toNumber(args[2], "code"));
    spec.description = "Injected event " + args[2];
    bool named = false;
    std::string edition;
    for (std::size_t i = 3; i < args.size(); ++i) {
        auto eq = args[i].find('=');
        if (eq == std::string::npos) {
            throw BadLine("expected name=value: " + args[i]);
        }
        std::string name = args[i].substr(0, eq);
        std::string value = args[i].substr(eq + 1);
        if (name == "desc") {
            for (std::size_t j = i + 1; j < args.size(); ++j) {
                value += " " + args[j];
            }
            spec.description = value;
            break;
        }
        if (name == "arg") {
            spec.args = hexBytes(value, "arg");
            if (spec.args.size() > kEventArgsSize) {
                throw BadLine("arg= holds more than 96 bytes");
            }
            continue;
        }
        if (name == "edition") {
            edition = value;
            continue;
        }
        if (name == "stamp") {
            spec.timeStamp = eventTimeStamp(value);
            continue;
        }
        unsigned long v = name == "class" ? static_cast<unsigned long>(std::strtol(value.c_str(), nullptr, 0))
                                          : toNumber(value, name.c_str());
        if (name == "kind") {
            spec.argKind = static_cast<std::uint8_t>(v);
        } else if (name == "id" || name == "dev" || name == "tid") {
            spec.id = static_cast<std::uint16_t>(v);
            named = true;
        } else if (name == "drive") {
            // A drive of the controller, named with its enclosure and slot as
            // the simulator's own drive events name it.
            spec.id = static_cast<std::uint16_t>(v);
            spec.driveFromModel = true;
            named = true;
        } else if (name == "prog" || name == "prev") {
            spec.word4 = static_cast<std::uint32_t>(v);
            named = true;
        } else if (name == "new") {
            spec.word8 = static_cast<std::uint32_t>(v);
            named = true;
        } else if (name == "class") {
            spec.eventClass = static_cast<std::int8_t>(v);
        } else if (name == "locale") {
            spec.locale = static_cast<std::uint16_t>(v);
        } else {
            throw BadLine("unknown event field: " + name);
        }
    }
    if (named && !spec.args.empty()) {
        throw BadLine("arg= gives the whole argument area; id=, prog=, prev= and new= go with it");
    }
    std::lock_guard<std::mutex> lock(m_sim.m_mutex);
    m_sim.ensureLoaded();
    if (args[1][0] == '@') {
        std::uint32_t ctrlId = static_cast<std::uint32_t>(toNumber(args[1].substr(1), "controller id"));
        for (auto& c : m_sim.m_hw.controllers) {
            if (c->editionId == ctrlId && (edition.empty() || editionName(editionOf(c->family)) == edition)) {
                requireModelDrive(*c, spec);
                m_sim.raise(*c, spec);
                return std::to_string(c->events.newest);
            }
        }
        m_sim.injectUnknown(editionArg(edition, ctrlId), ctrlId, spec);
        return "0";
    }
    Controller* c = m_sim.controllerByIndex(toNumber(args[1], "controller"));
    if (c == nullptr) {
        throw BadLine("no controller " + args[1]);
    }
    requireModelDrive(*c, spec);
    m_sim.raise(*c, spec);
    return std::to_string(c->events.newest);
}

std::string SimulatorControl::ctlDrive(const std::vector<std::string>& args)
{
    if (args.size() < 4) {
        throw BadLine("pd <ctrl> <dev> insert|remove|fail|state <n>");
    }
    std::lock_guard<std::mutex> lock(m_sim.m_mutex);
    m_sim.ensureLoaded();
    Controller* c = m_sim.controllerByIndex(toNumber(args[1], "controller"));
    if (c == nullptr) {
        throw BadLine("no controller " + args[1]);
    }
    std::uint16_t dev = static_cast<std::uint16_t>(toNumber(args[2], "device id"));
    const std::string& action = args[3];
    Context ctx{*c, m_sim, m_sim.m_hw};
    if (action == "insert") {
        if (c->findDrive(dev) || c->findEnclosure(dev)) {
            throw BadLine("device " + args[2] + " is present");
        }
        Drive d;
        d.deviceId = dev;
        d.enclDeviceId = c->enclosures.empty() ? 0xFFFF : c->enclosures[0].deviceId;
        d.coercedBlocks = 1172123568; // 600 GB
        d.vendor = "SIMVEND";
        d.product = "SIM-HDD";
        d.revision = "A100";
        d.serial = "SIM" + std::to_string(1000 + dev);
        c->drives.push_back(d);
        ctx.raise(pdEvent(91, dev, "Inserted: PD " + std::to_string(dev)));
        ctx.raise(pdEvent(247, dev, "Device inserted: PD " + std::to_string(dev)));
        return "ok";
    }
    Drive* d = c->findDrive(dev);
    if (d == nullptr) {
        throw BadLine("no drive " + args[2]);
    }
    if (action == "remove") {
        std::uint16_t prev = d->fwState;
        c->drives.erase(c->drives.begin() + (d - c->drives.data()));
        ctx.raise(pdEvent(112, dev, "Removed: PD " + std::to_string(dev), 1));
        ctx.raise(pdEvent(248, dev, "Device removed: PD " + std::to_string(dev)));
        if (prev == kPdOnline || prev == kPdRebuild) {
            refreshVdStates(ctx);
        }
        return "ok";
    }
    if (action == "fail") {
        setDriveState(ctx, *d, kPdFailed);
        return "ok";
    }
    if (action == "state" && args.size() == 5) {
        setDriveState(ctx, *d, static_cast<std::uint16_t>(toNumber(args[4], "state")));
        return "ok";
    }
    throw BadLine("pd <ctrl> <dev> insert|remove|fail|state <n>");
}

std::string SimulatorControl::ctlVirtualDrive(const std::vector<std::string>& args)
{
    if (args.size() != 5 || args[3] != "state") {
        throw BadLine("vd <ctrl> <target> state <n>");
    }
    std::lock_guard<std::mutex> lock(m_sim.m_mutex);
    m_sim.ensureLoaded();
    Controller* c = m_sim.controllerByIndex(toNumber(args[1], "controller"));
    if (c == nullptr) {
        throw BadLine("no controller " + args[1]);
    }
    VirtualDrive* v = c->findVd(static_cast<std::uint8_t>(toNumber(args[2], "target id")));
    if (v == nullptr) {
        throw BadLine("no virtual drive " + args[2]);
    }
    const unsigned long state = toNumber(args[4], "state");
    if (state > kLdOptimal) {
        throw BadLine("bad state: " + args[4]);
    }
    Context ctx{*c, m_sim, m_sim.m_hw};
    setVdState(ctx, *v, static_cast<std::uint8_t>(state));
    return "ok";
}

std::string SimulatorControl::ctlDump()
{
    std::lock_guard<std::mutex> lock(m_sim.m_mutex);
    m_sim.ensureLoaded();
    std::ostringstream out;
    out << "source " << m_sim.m_source << "\n";
    for (std::size_t i = 0; i < m_sim.m_hw.controllers.size(); ++i) {
        const Controller& c = *m_sim.m_hw.controllers[i];
        out << i << " " << familyName(c.family) << " id=0x" << std::hex << c.editionId << std::dec << " \""
            << c.productName << "\" events=" << c.events.newest << "\n";
        for (const auto& d : c.drives) {
            out << "  pd " << d.deviceId << " encl=" << d.enclDeviceId << " slot=" << unsigned(d.slot)
                << " state=" << d.fwState << (d.foreign ? " foreign" : "") << "\n";
        }
        for (const auto& v : c.virtualDrives) {
            out << "  vd " << unsigned(v.targetId) << " raid=" << unsigned(v.raidLevel)
                << " state=" << unsigned(v.state) << " \"" << v.name << "\"\n";
        }
    }
    return out.str();
}

} // namespace drovexsim
