#pragma once

// The two-session fixture base (E2ESessions.h) over a simulator that writes
// the commands it was sent to a trace file (SharedServerTest::traceSimulator),
// with the trace lines each test added:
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
    // Notes where the trace stands when the test begins.
    void SetUp() override;

    // The trace lines the simulator added since the test began.
    std::vector<std::string> sentSince() const;
    // Those of them that hold `text`.
    std::vector<std::string> sentWith(const std::string& text) const;

    std::string m_traceBefore;
};

} // namespace e2e
