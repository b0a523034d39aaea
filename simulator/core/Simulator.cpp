/*
 * Runs commands against the simulated hardware: process takes the lock, loads the hardware on
 * first use, parses the record, dispatches it, traces it and only then lets the caller wait if its
 * answer is held. dispatch tries faults, library commands and the controller's commands in that
 * order, then patches a successful answer with overrides. m_mutex guards the hardware, faults and
 * trace; ensureLoaded, applyHardware, dispatch, raise and tickLocked expect it to be held. The
 * ticker and event delivery run beside the commands, and process stops them without the lock.
 */
#include "simulator/core/Simulator.h"

#include "simulator/core/DefaultHardware.h"
#include "simulator/core/HardwareLoader.h"
#include "simulator/core/Operations.h"
#include "simulator/core/handlers/HandlerSupport.h"

#include "controllerlib/LegacyCommands.h"
#include "controllerlib/LibStatus.h"

#include <cstdlib>
#include <iostream>

namespace drovexsim {

using namespace drovex;

namespace {
constexpr std::size_t kMaxLogEntries = 10000;
}

Simulator& Simulator::instance()
{
    // Built on the first call, with the language keeping concurrent first calls apart; its
    // destructor stops the threads at exit.
    static Simulator sim;
    return sim;
}

Simulator::Simulator()
    : m_ticker([this] {
          std::lock_guard<std::mutex> lock(m_mutex);
          tickLocked();
      })
{
}

Simulator::~Simulator()
{
    stopThreads();
}

void Simulator::ensureLoaded()
{
    if (m_loaded) {
        return;
    }
    std::string source;
    Hardware hw;
    try {
        hw = loadConfiguredHardware(source);
    } catch (const HardwareError& e) {
        // A broken description must not stop the server: fall back to the default.
        std::cerr << "drovexsim: " << e.what() << "; using the built-in hardware" << std::endl;
        hw = loadHardware(defaultHardwareJson());
        source = "built-in";
    }
    applyHardware(std::move(hw), source);
}

void Simulator::applyHardware(Hardware hw, const std::string& source)
{
    m_hw = std::move(hw);
    m_source = source;
    m_loaded = true;
    m_faults = std::move(m_hw.faults);
    m_hw.faults.clear();
    for (auto& c : m_hw.controllers) {
        for (Override& o : c->overrides) {
            // The probe builds its Context on m_hw, so the new hardware has to be in place before
            // this loop.
            noteModel(o, recordProbe(*c));
        }
    }
    m_trace.clear();
    const char* tracePath = std::getenv("DROVEX_SIM_TRACE");
    // The environment variable wins over the description's path; an empty value counts as unset.
    m_trace.setFile(tracePath && *tracePath ? std::string(tracePath) : m_hw.tracePath);
}

void Simulator::loadHardwareText(const std::string& jsonText)
{
    Hardware hw = loadHardware(jsonText); // throws before anything changes
    std::lock_guard<std::mutex> lock(m_mutex);
    applyHardware(std::move(hw), "text");
}

void Simulator::reset()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Clearing the flag makes ensureLoaded read the configured source again. Holds, event
    // registrations and m_initialised outlive the reload.
    m_loaded = false;
    ensureLoaded();
}

Controller* Simulator::controllerFor(Edition edition, std::uint32_t ctrlId)
{
    for (auto& c : m_hw.controllers) {
        // The id is matched together with the edition, so a controller can't be reached through
        // another edition's entry point.
        if (c->editionId == ctrlId && editionOf(c->family) == edition) {
            return c.get();
        }
    }
    return nullptr;
}

Controller* Simulator::controllerByIndex(std::size_t index)
{
    return index < m_hw.controllers.size() ? m_hw.controllers[index].get() : nullptr;
}

int Simulator::process(Edition edition, LibCommandParam* param)
{
    if (param == nullptr) {
        return kStatusInvalidParameter;
    }
    bool wasRunning = false;
    bool stopEdition = false;
    bool held = false;
    std::uint64_t holdTicket = 0;
    std::uint16_t status;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ensureLoaded();
        for (bool on : m_initialised) {
            // Taken before dispatch, which may run the uninitialise command. Together with anyLeft
            // below it stops the threads when the last edition leaves, but not for an uninitialise
            // while nothing was running.
            wasRunning = wasRunning || on;
        }
        Request req;
        status = parseRequest(edition, *param, req);
        if (status == kStatusOk) {
            status = dispatch(req);
        }
        m_trace.record(req, status);
        // The command has run by now; a hold delays just its answer. The wait itself comes after
        // the lock is given up, since other commands and ticks would stall behind it.
        held = m_holds.take(req, holdTicket);
        stopEdition = req.form == Form::Legacy && req.type == 0 && req.cmd == legacy::kUninitialise.cmd;
    }
    if (held) {
        m_holds.wait(holdTicket);
    }
    if (stopEdition) {
        // Outside the lock: a running callback may be waiting to send a command.
        m_delivery.unregisterEdition(edition);
        bool anyLeft = false;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            for (bool on : m_initialised) {
                anyLeft = anyLeft || on;
            }
        }
        if (wasRunning && !anyLeft) {
            stopThreads();
        }
    }
    return status;
}

std::uint16_t Simulator::dispatch(Request& req)
{
    std::uint16_t status;
    // Comes first, so a fault can also hit library commands and controller ids that don't exist.
    // The handler of a command that fails this way never runs.
    if (m_faults.take(req, status)) {
        return status;
    }
    if (req.form == Form::Legacy && req.type == kTypeLibrary) {
        return libraryCommand(req);
    }
    Controller* c = controllerFor(req.edition, req.ctrlId);
    if (c == nullptr) {
        return kStatusNotFound;
    }
    if (req.form == Form::Scsi) {
        return scsiPassthrough(*c, req);
    }
    const CommandTable& table = commandTable();
    const Command* command = nullptr;
    if (req.dcmd()) {
        command = table.findDcmd(req.opcode);
        // The editions without DCMD pass-through receive such commands in
        // their type/command form only.
        if (command != nullptr && req.edition != Edition::Main && command->legacy != kNoLegacy) {
            return kStatusNotSupported;
        }
    } else {
        command = table.findLegacy(legacyKey(req.type, req.cmd));
    }
    Context ctx{*c, *this, m_hw};
    if (command == nullptr) {
        // A record the hardware file gives whole answers a command the
        // simulator does not know.
        status = findBlob(*c, req) != nullptr ? answerBlobOrZeros(ctx, req) : kStatusNotSupported;
    } else {
        status = command->handler(ctx, req);
    }
    if (!c->overrides.empty()) {
        // Released before applied: an override whose field this command has just changed must not
        // mask the new value in the same answer. A failed command gets the release too, but no
        // overrides.
        releaseChangedOverrides(*c);
        if (status == kStatusOk) {
            applyOverrides(c->overrides, req);
        }
    }
    return status;
}

// Captures the controller by reference, so the probe mustn't outlive it. It calls the handler
// directly and not through dispatch, which keeps probes clear of faults, trace and overrides and
// stops dispatch from calling itself.
RecordProbe Simulator::recordProbe(Controller& c)
{
    return [this, &c](const CommandForm& form, std::uint32_t device, std::vector<std::uint8_t>& record) {
        const CommandTable& table = commandTable();
        const Command* command = form.opcode != 0 ? table.findDcmd(form.opcode)
                                 : form.legacy >= 0
                                     ? table.findLegacy(static_cast<std::uint16_t>(form.legacy))
                                     : nullptr;
        // Only reads run: the named records and the reads answered from raw records.
        if (command == nullptr || !(form.read || command->handler == answerBlobOrZeros)) {
            return false;
        }
        Request req;
        req.edition = editionOf(c.family);
        req.ctrlId = c.editionId;
        if (form.opcode != 0) {
            req.form = Form::Dcmd;
            req.opcode = form.opcode;
        } else {
            req.form = Form::Legacy;
            // Takes the key apart again: 0x0203 gives type 2 and command 3.
            req.type = static_cast<std::uint8_t>(form.legacy >> 8);
            req.cmd = static_cast<std::uint8_t>(form.legacy & 0xFF);
        }
        placeDevice(req, device);
        req.data = record.data();
        req.length = static_cast<std::uint32_t>(record.size());
        Context ctx{c, *this, m_hw};
        return command->handler(ctx, req) == kStatusOk;
    };
}

void Simulator::releaseChangedOverrides(Controller& c)
{
    if (!c.overrides.empty()) {
        releaseChanged(c.overrides, recordProbe(c));
    }
}

void Simulator::raise(Controller& c, const EventSpec& spec)
{
    ++c.events.newest;
    EventDetail detail = makeEventDetail(c, spec, c.events.newest);
    c.events.entries.push_back(detail);
    // Starting from an empty log, the 10001st event drops the first one, and oldest then follows
    // the new front entry.
    while (c.events.entries.size() > kMaxLogEntries) {
        c.events.entries.pop_front();
    }
    c.events.oldest = c.events.entries.front().sequence;
    m_delivery.enqueue(c.editionId, detail);
}

void Simulator::tick(unsigned n)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    ensureLoaded();
    // The lock is kept over all n ticks, so no command sees a state between them.
    for (unsigned i = 0; i < n; ++i) {
        tickLocked();
    }
}

void Simulator::tickLocked()
{
    for (auto& c : m_hw.controllers) {
        advanceOperations(*c, *this, m_hw.opTicks);
        // An operation that moved on may have changed an overridden field without any command
        // being sent.
        releaseChangedOverrides(*c);
    }
}

bool Simulator::waitEventsDelivered(unsigned timeoutMs)
{
    // Takes no lock: a callback being delivered may send a command, which needs m_mutex.
    return m_delivery.waitIdle(timeoutMs);
}

void Simulator::startThreads()
{
    m_delivery.start();
    m_ticker.start(m_hw.tickMs);
    const char* path = std::getenv("DROVEX_SIM_CONTROL");
    std::string socketPath = path && *path ? std::string(path) : m_hw.controlPath;
    ControlEndpoint* endpoint = m_controlEndpoint.load();
    if (!socketPath.empty() && endpoint != nullptr) {
        endpoint->start(socketPath);
    }
}

void Simulator::stopThreads()
{
    // Frees callers still waiting for held answers before the control endpoint, through which a
    // release could come, is stopped.
    m_holds.release();
    if (ControlEndpoint* endpoint = m_controlEndpoint.load()) {
        endpoint->stop();
    }
    m_ticker.stop();
    m_delivery.stop();
}

std::vector<TraceEntry> Simulator::trace() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return std::vector<TraceEntry>(m_trace.entries().begin(), m_trace.entries().end());
}

std::size_t Simulator::traceCount(std::uint32_t opcode) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_trace.count(opcode);
}

std::size_t Simulator::traceCountLegacy(std::uint8_t type, std::uint8_t cmd) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_trace.countLegacy(type, cmd);
}

void Simulator::clearTrace()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_trace.clear();
}

void Simulator::setControlEndpoint(ControlEndpoint* endpoint)
{
    m_controlEndpoint.store(endpoint);
}

void Simulator::injectUnknown(Edition edition, std::uint32_t ctrlId, const EventSpec& spec)
{
    // A blank controller stands in, as the id may belong to none in the model. The event gets
    // sequence 0 and enters no log.
    Controller none;
    drovex::EventDetail detail = makeEventDetail(none, spec, 0);
    m_delivery.enqueueForEdition(edition, ctrlId, detail);
}

} // namespace drovexsim

extern "C" int DrovexSimProcess(int edition, drovex::LibCommandParam* param)
{
    // The edition arrives as a plain int, so negative values and those past the last edition are
    // refused before the cast.
    if (edition < 0 || edition >= drovexsim::kEditionCount) {
        return drovex::kStatusInvalidParameter;
    }
    return drovexsim::Simulator::instance().process(static_cast<drovexsim::Edition>(edition), param);
}
