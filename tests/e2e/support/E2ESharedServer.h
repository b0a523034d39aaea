#pragma once

// A test fixture base: one server of the harness for the whole test suite,
// started by the suite's set-up and stopped after its last test; its
// controller simulator may write the commands it was sent to a trace file
// and take control lines through its control program, both in a temporary
// folder of the suite:
//
//     class FooE2E : public e2e::SharedServerTest {
//     protected:
//         static void SetUpTestSuite()
//         {
//             e2e::ServerOptions options = e2e::simulatorHome();
//             ASSERT_TRUE(traceSimulator("foo", options, ORVIK_E2E_SIM_CTL));
//             startServer(options);
//         }
//     };
//     TEST_F(FooE2E, Bar) { EXPECT_EQ(0, control("pd 0 10 fail")); }

#include "e2e/support/E2EServer.h"

#include <gtest/gtest.h>

#include <string>

namespace e2e {

class SharedServerTest : public ::testing::Test {
protected:
    // Starts the suite's server; it throws with the server's output when it
    // does not come up.
    static void startServer(const ServerOptions& options);
    // The server ends, then the simulator's folder is removed.
    static void TearDownTestSuite();

    // Makes the folder /tmp/orvik-<name>-XXXXXX and has the simulator of
    // `options` trace into it and, with a control program, listen on a
    // control socket in it; false when the folder could not be made.
    static bool traceSimulator(const std::string& name, ServerOptions& options,
                               const std::string& controlProgram = "");
    // One control line through the control program; its exit status (and
    // the program's output in `answer`).
    static int control(const std::string& line);
    static int control(const std::string& line, std::string& answer);

    inline static E2EServer* s_server = nullptr;
    inline static std::string s_traceDir;
    inline static std::string s_trace;
    inline static std::string s_socket;
    inline static std::string s_controlProgram;
};

} // namespace e2e
