#pragma once

// The fixture of the controller-operations end-to-end programs: the real
// program behind nginx over the controller simulator with a hardware file
// of tests/e2e/fixtures, logged-in full and read-only sessions, the
// simulator's trace (the commands each test sent) and its control socket.
// A change shows in a later GET once the simulator's events have reached the
// repository: `settle` waits for the simulator to deliver every event it has
// queued, and `poll` settles before it reads.
#include "e2e/support/E2EJson.h"
#include "e2e/support/E2EServer.h"
#include "e2e/support/E2ESessions.h"
#include "e2e/support/E2ESimulatorControl.h"

#include "json/Elements.h"

#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace e2e {

class ControllerOperationsSession : public SimulatedSessionsTest {
protected:
    // Starts the server over the hardware file `hardware` of the fixtures folder.
    static void startWith(const std::string& hardware,
                          const std::map<std::string, std::string>& environment = {})
    {
        if (!createAccounts()) {
            return;
        }
        char dir[] = "/tmp/orvik-ctrlops-XXXXXX";
        ASSERT_NE(::mkdtemp(dir), nullptr);
        s_dir = dir;
        s_trace = s_dir + "/trace.txt";
        s_socket = s_dir + "/sim.sock";
        ServerOptions options = sessionOptions();
        options.files["conf/drovexsim.json"] = std::string(ORVIK_E2E_FIXTURES) + "/" + hardware;
        options.environment["DROVEX_SIM_TRACE"] = s_trace;
        options.environment["DROVEX_SIM_CONTROL"] = s_socket;
        for (const auto& e : environment) {
            options.environment[e.first] = e.second;
        }
        startServer(options);
    }
    static void TearDownTestSuite()
    {
        SimulatedSessionsTest::TearDownTestSuite();
        std::remove(s_trace.c_str());
        ::rmdir(s_dir.c_str());
    }
    void SetUp() override
    {
        SimulatedSessionsTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        restartTrace();
    }

    // The trace lines added since the test began (or restartTrace) that hold `text`.
    std::vector<std::string> sentWith(const std::string& text) const
    {
        const std::string now = readFile(s_trace);
        std::istringstream lines(now.size() > m_traceBefore.size() ? now.substr(m_traceBefore.size()) : "");
        std::vector<std::string> found;
        for (std::string line; std::getline(lines, line);) {
            if (line.find(text) != std::string::npos) {
                found.push_back(line);
            }
        }
        return found;
    }
    void restartTrace() { m_traceBefore = readFile(s_trace); }

    static int control(const std::string& line)
    {
        return simulatorControl(ORVIK_E2E_SIM_CTL, s_socket, line);
    }
    // Returns once the simulator has delivered the events it queued so far
    // (the controller's answer to a request or a control line comes before
    // its events reach the repository's cache).
    static void settle()
    {
        EXPECT_EQ(0, control("sync 60000")) << "the simulator's events were not delivered";
    }

    static json::Object get(const std::string& path)
    {
        const HttpResponse answer = full("GET", path);
        EXPECT_EQ(200, answer.status) << path << " " << answer.body;
        return parse(answer);
    }
    static double code(const HttpResponse& answer) { return numberOf(parse(answer)["status"][0]["code"]); }

    // The document of `path` once `done` holds for it (read again for a
    // minute at most), read after the events queued so far were delivered.
    static json::Object poll(const std::string& path, const std::function<bool(json::Object&)>& done)
    {
        settle();
        json::Object document = get(path);
        testsupport::waitFor(
            [&] {
                if (done(document)) {
                    return true;
                }
                document = get(path);
                return false;
            },
            testsupport::WAIT_LIMIT, std::chrono::milliseconds(100));
        return document;
    }

    static inline std::string s_dir;
    static inline std::string s_trace;
    static inline std::string s_socket;
    std::string m_traceBefore;
};

} // namespace e2e
