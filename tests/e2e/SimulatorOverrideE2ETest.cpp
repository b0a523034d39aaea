// A field override set at run time through the simulator's control socket
// and its command-line client, end to end: the real program behind nginx
// with the repository over the controller simulator. The override raises the
// controller's change event, the repository's cache refreshes, and the
// Brimlok controller document shows the new values.
#include "e2e/support/E2EJson.h"
#include "e2e/support/E2EServer.h"
#include "e2e/support/E2ESharedServer.h"
#include "e2e/support/E2ESimulatorHome.h"

#include "json/Elements.h"

#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

namespace {

using e2e::E2EServer;
using e2e::HttpResponse;
using e2e::numberOf;
using e2e::parse;

class SimulatorOverrideE2E : public e2e::SharedServerTest {
protected:
    static void SetUpTestSuite()
    {
        e2e::ServerOptions options = e2e::simulatorHome(true);
        ASSERT_TRUE(traceSimulator("simctl", options, ORVIK_E2E_SIM_CTL));
        startServer(options);
    }

    static json::Object properties()
    {
        const HttpResponse answer = s_server->get("/servers/0/bk/controllers/0");
        EXPECT_EQ(200, answer.status) << answer.body;
        json::Object document = parse(answer);
        return document["value"]["properties"];
    }
};

TEST_F(SimulatorOverrideE2E, OverridesSetThroughTheControlSocketChangeTheControllerDocument)
{
    json::Object before = properties();
    ASSERT_EQ(4096, numberOf(before["memorySize"]["value"]));
    const std::size_t presentBefore = static_cast<const json::Array&>(before["hwPresent"]).Size();

    // Controller memory (offset 0x5D0, two bytes) and the TPM-present bit
    // (bit 6 of the hardware-present word at 0x5B0) of the controller information.
    std::string out;
    ASSERT_EQ(0, control("override 0 record=ctrlInfo offset=0x5D0 width=2 value=8192", out)) << out;
    ASSERT_EQ(0, control("override 0 record=ctrlInfo offset=0x5B0 bit=6 value=1", out)) << out;

    // The cache refreshes when the simulator's event arrives.
    json::Object after;
    testsupport::waitFor(
        [&] {
            after = properties();
            return numberOf(after["memorySize"]["value"]) == 8192;
        },
        testsupport::WAIT_LIMIT, std::chrono::milliseconds(100));
    EXPECT_EQ(8192, numberOf(after["memorySize"]["value"]));
    EXPECT_EQ(presentBefore + 1, static_cast<const json::Array&>(after["hwPresent"]).Size());
    EXPECT_EQ(numberOf(before["nvramSize"]["value"]), numberOf(after["nvramSize"]["value"]));

    // A refused line answers its reason and a failing exit status.
    EXPECT_EQ(1, control("override 0 record=ctrlInfo offset=0x5D0 width=3 value=1", out));
    EXPECT_NE(out.find("width="), std::string::npos) << out;
}

} // namespace
