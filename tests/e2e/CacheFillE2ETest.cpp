// The cache initialisation library end to end: the real program behind
// nginx over the traced controller simulator with libKindlex.so in the
// plugins folder, which fills the repository's cache at start-up.
#include "e2e/support/E2EJson.h"
#include "e2e/support/E2EServer.h"
#include "e2e/support/E2ESimulatorHome.h"
#include "e2e/support/E2ETracedSessions.h"

#include "json/Elements.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using e2e::HttpResponse;

class CacheFillE2E : public e2e::TracedSessionsTest {
protected:
    static void SetUpTestSuite()
    {
        if (!createAccounts()) {
            return;
        }
        // Information and warnings (8 + 4): the level holds the warning bit,
        // so each controller command's timing line is printed too.
        e2e::ServerOptions options = sessionOptions({{"log_level", "12"}});
        ASSERT_TRUE(traceSimulator("cachefill", options));
        options.plugins["libKindlex.so"] = ORVIK_E2E_KINDLEX_PLUGIN;
        startServer(options);
        s_traceAtStart = e2e::readFile(s_trace);
    }

    // The trace lines of `text` that hold `marker`.
    static std::vector<std::string> linesWith(const std::string& text, const std::string& marker)
    {
        std::vector<std::string> lines;
        std::stringstream in(text);
        std::string line;
        while (std::getline(in, line)) {
            if (line.find(marker) != std::string::npos) {
                lines.push_back(line);
            }
        }
        return lines;
    }

    inline static std::string s_traceAtStart;
};

TEST_F(CacheFillE2E, EveryControllerCrawledBeforeTheFirstRequest)
{
    const std::vector<e2e::ListedController> controllers =
        e2e::listedControllers(full("GET", "/servers/0/sasAddresses"));
    ASSERT_FALSE(controllers.empty());
    // The foreign-configuration scan is the crawl's own read: one per
    // controller, as a DCMD or in the legacy form 4/3.
    EXPECT_EQ(controllers.size(), linesWith(s_traceAtStart, "dcmd=0x04060100").size() +
                                      linesWith(s_traceAtStart, "cmd=4/3 ").size())
        << s_traceAtStart;
    const std::string output = s_server->serverOutput();
    EXPECT_NE(std::string::npos, output.find("In KindlexPlugin Startup")) << output;
    EXPECT_NE(std::string::npos, output.find("cache init started")) << output;
    EXPECT_NE(std::string::npos, output.find("cache init Completed in: ")) << output;
    // With the warning bit in the level each controller command's timing line
    // goes to standard output as well.
    EXPECT_NE(std::string::npos, output.find("QDB>>: DCMD_FW_call_Info ctrl[0]: DCMD[")) << output;
    // Each controller's lists asked in process: those its document links
    // (every controller its drives, controller 0 all four).
    for (const e2e::ListedController& controller : controllers) {
        EXPECT_NE(std::string::npos,
                  output.find("/controllers/" + std::to_string(controller.id) + "/physicalDevices"))
            << controller.id;
    }
    for (const char* list : {"/physicalDevices", "/virtualDrives", "/driveGroups", "/enclosures"}) {
        EXPECT_NE(std::string::npos, output.find("/controllers/0" + std::string(list))) << list;
    }
}

TEST_F(CacheFillE2E, LaterFillReadsNothingCachedAgain)
{
    const HttpResponse answer = full("GET", "/initializeCache");
    ASSERT_EQ(200, answer.status) << answer.body;
    // The crawl ran: the uncached foreign-configuration scan went out again.
    EXPECT_FALSE(sentWith("dcmd=0x04060100").empty());
    // Controller information, drive and logical-drive lists come from the cache.
    for (const char* opcode : {"0x01010000", "0x02010000", "0x03010000"}) {
        EXPECT_TRUE(sentWith(opcode).empty()) << opcode;
    }
}

TEST(CacheFillLibraryE2E, LoadsStartsStopsAndUnloadsCleanly)
{
    e2e::ServerOptions options = e2e::simulatorHome(true);
    options.plugins["libKindlex.so"] = ORVIK_E2E_KINDLEX_PLUGIN;
    e2e::E2EServer server(options);
    server.start();
    const HttpResponse answer = server.get("/initializeCache");
    EXPECT_EQ(200, answer.status) << answer.body;
    EXPECT_EQ(0, server.stopServer()) << server.serverOutput();
    EXPECT_NE(std::string::npos, server.serverOutput().find("cache init started"));
}

} // namespace
