#pragma once

// The text control interface of a simulator, for tests and for exploring by
// hand: one line in, an answer out. The commands are listed at the top of
// SimulatorControl.cpp. A parser works on the simulator it is given and
// holds nothing else, so one can be made for every line.
//
//     std::string answer;
//     drovexsim::SimulatorControl(drovexsim::Simulator::instance()).run("pd 0 40 remove", answer);

#include "simulator/core/Simulator.h"

#include "drovexsim_export.h"

#include <cstdint>
#include <string>
#include <vector>

namespace drovexsim {

class DROVEXSIM_EXPORT SimulatorControl {
public:
    explicit SimulatorControl(Simulator& simulator) : m_sim(simulator) {}

    // Runs one control line; returns false and a reason in `answer` for a
    // bad line.
    bool run(const std::string& line, std::string& answer);

private:
    std::string ctlEvent(const std::vector<std::string>& args);
    std::string ctlDrive(const std::vector<std::string>& args);
    std::string ctlVirtualDrive(const std::vector<std::string>& args);
    std::string ctlFail(const std::vector<std::string>& args);
    std::string ctlFaults(const std::vector<std::string>& args);
    std::string ctlHold(const std::vector<std::string>& args);
    std::string ctlOverride(const std::vector<std::string>& args);
    std::string ctlOverrides(const std::vector<std::string>& args);
    std::string ctlClock(const std::vector<std::string>& args);
    std::string ctlReboot(const std::vector<std::string>& args);
    std::string ctlDump();
    std::string ctlLastConfig(const std::vector<std::string>& args);
    Controller& controllerArg(const std::string& text);
    Fault commandsArg(const std::string& controller, const Options& options);
    // The events the controller raises when a record's field changes.
    void raiseChange(Controller& c, const Override& o, std::uint32_t code);

    Simulator& m_sim;
};

} // namespace drovexsim
