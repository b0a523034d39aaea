#pragma once

// The simulator: one instance per process behind the four edition entry
// points. It owns the simulated hardware, dispatches every command through the
// command table, appends events to the controllers' logs and hands them to the
// delivery thread, advances background operations on a ticker, and keeps a
// command trace for tests. Its control lines are parsed by SimulatorControl,
// which works on it from outside.

#include "simulator/core/CommandTable.h"
#include "simulator/core/ControlEndpoint.h"
#include "simulator/core/EventDelivery.h"
#include "simulator/core/Holds.h"
#include "simulator/core/Model.h"
#include "simulator/core/Ticker.h"
#include "simulator/core/Trace.h"

#include "controllerlib/LibCommand.h"

#include "drovexsim_export.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace drovexsim {

class DROVEXSIM_EXPORT Simulator : public EventSink {
public:
    static Simulator& instance();

    // Runs one command for an edition; the status in the low 16 bits.
    int process(Edition edition, drovex::LibCommandParam* param);

    // Replaces the hardware (a JSON description); clears the trace, and the
    // faults become those of the description.
    void loadHardwareText(const std::string& jsonText);
    // Reloads the configured hardware (file or built-in default).
    void reset();

    // Waits until every queued event has been delivered.
    bool waitEventsDelivered(unsigned timeoutMs = 5000);
    // Advances background operations by n ticks.
    void tick(unsigned n = 1);

    std::vector<TraceEntry> trace() const;
    std::size_t traceCount(std::uint32_t opcode) const;
    std::size_t traceCountLegacy(std::uint8_t type, std::uint8_t cmd) const;
    void clearTrace();

    // EventSink: appends to the controller's log and queues for delivery.
    void raise(Controller& c, const EventSpec& spec) override;

    // Where control lines from another process come in while the threads
    // run; none (nullptr) listens nowhere. Set when the library loads.
    void setControlEndpoint(ControlEndpoint* endpoint);

private:
    // The control lines work on the state below.
    friend class SimulatorControl;

    Simulator();
    ~Simulator() override;

    void ensureLoaded();
    void applyHardware(Hardware hw, const std::string& source);
    Controller* controllerFor(Edition edition, std::uint32_t ctrlId);
    Controller* controllerByIndex(std::size_t index);
    std::uint16_t dispatch(Request& req);
    std::uint16_t libraryCommand(Request& req);
    std::vector<std::uint8_t> controllerIds(Edition edition) const;
    std::uint16_t initialise(Request& req);
    std::uint16_t registerEvents(Request& req);
    std::uint16_t uninitialise(Request& req);
    std::uint16_t scsiPassthrough(Controller& c, Request& req);
    void tickLocked();
    void startThreads();
    void stopThreads();

    // Queues an event for a controller id the hardware may not have; it goes
    // to the edition's registered event function.
    void injectUnknown(Edition edition, std::uint32_t ctrlId, const EventSpec& spec);
    // Builds a record of the controller as a read without side effects would.
    RecordProbe recordProbe(Controller& c);
    // After a change of the model: releases the overrides of fields it wrote.
    void releaseChangedOverrides(Controller& c);

    mutable std::mutex m_mutex;
    Hardware m_hw;
    std::string m_source;
    bool m_loaded = false;
    std::array<bool, kEditionCount> m_initialised{};
    FaultList m_faults;
    HoldList m_holds;
    Trace m_trace;
    EventDelivery m_delivery;
    Ticker m_ticker;
    std::atomic<ControlEndpoint*> m_controlEndpoint{nullptr};
};

} // namespace drovexsim

extern "C" {
// The entry of the four edition libraries: edition 0 main, 1 ZQ, 2 GX3, 3 GX2.
DROVEXSIM_EXPORT int DrovexSimProcess(int edition, drovex::LibCommandParam* param);
// One control line; the answer text (or the reason of a failure) goes to out.
// 0 on success, 1 for a bad line.
DROVEXSIM_EXPORT int DrovexSimControl(const char* line, char* out, std::size_t outLen);
}
