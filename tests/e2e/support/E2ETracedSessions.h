#pragma once

// The two-session fixture base (E2ESessions.h) over a simulator that writes
// the commands it was sent to a trace file and, when asked, takes control
// lines through its control program, both in a temporary folder of the test
// program:
//
//     class FooE2E : public e2e::TracedSessionsTest {
//     protected:
//         static void SetUpTestSuite()
//         {
//             if (!createAccounts()) return;
//             e2e::ServerOptions options = sessionOptions();
//             ASSERT_TRUE(traceSimulator("foo", options, ORVIK_E2E_SIM_CTL));
//             startServer(options);
//         }
//     };
//     ...
//     EXPECT_EQ(1u, sentWith("dcmd=0x01020200").size());   // sent since the test began

#include "e2e/support/E2ESessions.h"

#include <string>
#include <vector>

namespace e2e {

class TracedSessionsTest : public SimulatedSessionsTest {
protected:
    // Makes the folder /tmp/orvik-<name>-XXXXXX and has the simulator of
    // `options` trace into it and, with a control program, listen on a
    // control socket in it; false when the folder could not be made.
    static bool traceSimulator(const std::string& name, ServerOptions& options,
                               const std::string& controlProgram = "");
    // The sessions and the server end, then the folder is removed.
    static void TearDownTestSuite();
    // Notes where the trace stands when the test begins.
    void SetUp() override;

    // The trace lines the simulator added since the test began.
    std::vector<std::string> sentSince() const;
    // Those of them that hold `text`.
    std::vector<std::string> sentWith(const std::string& text) const;
    // One control line through the control program; its exit status (and
    // the program's output in `answer`).
    static int control(const std::string& line);
    static int control(const std::string& line, std::string& answer);

    static std::string s_traceDir;
    static std::string s_trace;
    static std::string s_socket;
    static std::string s_controlProgram;
    std::string m_traceBefore;
};

} // namespace e2e
