/*
 * Keeps one server per test suite in static members, beside the paths of a temporary folder for
 * the simulator's trace and control socket. traceSimulator() only fills in the options, so it must
 * run before startServer(), which copies them into the server. Tear-down resets this state because
 * the next suite in the program shares it.
 */
#include "e2e/support/E2ESharedServer.h"

#include "e2e/support/E2ESimulatorControl.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace e2e {

void SharedServerTest::startServer(const ServerOptions& options)
{
    s_server = new E2EServer(options);
    // The pointer is already stored, so tear-down can delete the server even when this throws.
    s_server->start();
}

void SharedServerTest::TearDownTestSuite()
{
    delete s_server;
    s_server = nullptr;
    if (!s_traceDir.empty()) {
        // rmdir() removes only an empty folder, so the files go first.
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

bool SharedServerTest::traceSimulator(const std::string& name, ServerOptions& options,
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

int SharedServerTest::control(const std::string& line)
{
    return simulatorControl(s_controlProgram, s_socket, line);
}

int SharedServerTest::control(const std::string& line, std::string& answer)
{
    return simulatorControl(s_controlProgram, s_socket, line, answer);
}

} // namespace e2e
