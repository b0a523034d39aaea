// The control lines that come from outside the simulator: over the control
// socket from another process, and through the C export DrovexSimControl in
// process. Each line goes to a SimulatorControl of the one simulator.
#include "simulator/core/ControlEndpoint.h"
#include "simulator/core/ControlSocket.h"
#include "simulator/core/Simulator.h"
#include "simulator/core/SimulatorControl.h"

#include <algorithm>
#include <cstring>

namespace drovexsim {

namespace {

// The control socket, which the simulator opens while its threads run.
class ControlLines : public ControlEndpoint {
public:
    explicit ControlLines(Simulator& simulator)
        : m_simulator(simulator), m_parser(simulator),
          m_socket(
              [this](const std::string& line, std::string& answer) { return m_parser.run(line, answer); })
    {
        m_simulator.setControlEndpoint(this);
    }
    ~ControlLines() override
    {
        m_simulator.setControlEndpoint(nullptr);
        m_socket.stop();
    }
    ControlLines(const ControlLines&) = delete;
    ControlLines& operator=(const ControlLines&) = delete;

    void start(const std::string& path) override { m_socket.start(path); }
    void stop() override { m_socket.stop(); }

private:
    Simulator& m_simulator;
    SimulatorControl m_parser;
    ControlSocket m_socket;
};

// Made when the library loads, before any edition starts the threads; the
// simulator, made first, goes after it.
ControlLines s_controlLines(Simulator::instance());

} // namespace

} // namespace drovexsim

extern "C" int DrovexSimControl(const char* line, char* out, std::size_t outLen)
{
    std::string answer;
    bool ok =
        line != nullptr && drovexsim::SimulatorControl(drovexsim::Simulator::instance()).run(line, answer);
    if (line == nullptr) {
        answer = "no control line";
    }
    if (out != nullptr && outLen != 0) {
        std::size_t n = std::min(answer.size(), outLen - 1);
        std::memcpy(out, answer.data(), n);
        out[n] = '\0';
    }
    return ok ? 0 : 1;
}
