#include "e2e/support/E2ETracedSessions.h"

#include "e2e/support/E2ESimulatorControl.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace e2e {

std::string TracedSessionsTest::s_traceDir;
std::string TracedSessionsTest::s_trace;
std::string TracedSessionsTest::s_socket;
std::string TracedSessionsTest::s_controlProgram;

bool TracedSessionsTest::traceSimulator(const std::string& name, ServerOptions& options,
                                        const std::string& controlProgram)
{
    std::string dir = "/tmp/orvik-" + name + "-XXXXXX";
    if (::mkdtemp(&dir[0]) == nullptr) {
        return false;
    }
    s_traceDir = dir;
    s_trace = s_traceDir + "/trace.txt";
    options.environment["DROVEX_SIM_TRACE"] = s_trace;
    s_controlProgram = controlProgram;
    if (!controlProgram.empty()) {
        s_socket = s_traceDir + "/sim.sock";
        options.environment["DROVEX_SIM_CONTROL"] = s_socket;
    }
    return true;
}

void TracedSessionsTest::TearDownTestSuite()
{
    SimulatedSessionsTest::TearDownTestSuite();
    if (!s_traceDir.empty()) {
        std::remove(s_trace.c_str());
        if (!s_socket.empty()) {
            std::remove(s_socket.c_str());
        }
        ::rmdir(s_traceDir.c_str());
    }
    s_traceDir.clear();
    s_trace.clear();
    s_socket.clear();
    s_controlProgram.clear();
}

void TracedSessionsTest::SetUp()
{
    SimulatedSessionsTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) {
        return;
    }
    m_traceBefore = readFile(s_trace);
}

std::vector<std::string> TracedSessionsTest::sentSince() const
{
    const std::string now = readFile(s_trace);
    std::istringstream lines(now.size() > m_traceBefore.size() ? now.substr(m_traceBefore.size()) : "");
    std::vector<std::string> sent;
    for (std::string line; std::getline(lines, line);) {
        sent.push_back(line);
    }
    return sent;
}

std::vector<std::string> TracedSessionsTest::sentWith(const std::string& text) const
{
    std::vector<std::string> found;
    for (const std::string& line : sentSince()) {
        if (line.find(text) != std::string::npos) {
            found.push_back(line);
        }
    }
    return found;
}

int TracedSessionsTest::control(const std::string& line)
{
    return simulatorControl(s_controlProgram, s_socket, line);
}

int TracedSessionsTest::control(const std::string& line, std::string& answer)
{
    return simulatorControl(s_controlProgram, s_socket, line, answer);
}

} // namespace e2e
