// The Repository plugin end to end: the real program behind nginx loads the
// plugin library (id 100) over the controller simulator; its two resources
// accept a POST and answer 200, and without any controller library edition
// the controller resources answer that the repository is not initialised.
#include "e2e/support/E2EJson.h"
#include "e2e/support/E2EServer.h"
#include "e2e/support/E2ESimulatorHome.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

TEST(RepositoryE2E, TheCacheResourcesAcceptAPost)
{
    e2e::E2EServer server(e2e::simulatorHome());
    server.start();
    for (const char* path : {"/forcecache", "/controller/0/selectivecache", "/controller/7/selectivecache"}) {
        const e2e::HttpResponse answer = server.request("POST", path, "{}");
        EXPECT_EQ(answer.status, 200) << path << ": " << answer.body;
    }
    EXPECT_NE(server.request("GET", "/forcecache").status, 200) << "only POST is offered";
    EXPECT_EQ(server.stopServer(), 0);
}

// A host without a controller library is not a session to renew: no 410 with
// 69634 (which makes clients log their user out) but the answer of a missing
// repository, and the start-up log says that no edition was loaded.
TEST(RepositoryE2E, WithoutAControllerLibraryControllerResourcesAnswerRepositoryNotInitialized)
{
    e2e::ServerOptions options = e2e::simulatorHome();
    for (const char* edition :
         {"bin/drovex.so", "bin/drovexzq.so", "bin/drovexgx-3.so", "bin/drovexgx-2.so"}) {
        options.files.erase(edition);
    }
    e2e::E2EServer server(options);
    server.start();
    struct Case {
        const char* path;
        int status;
        std::uint64_t code;
    };
    const Case cases[] = {
        {"/servers/0/controllers", 500, 5057},
        {"/servers/0/sasAddresses", 500, 5057},
        {"/servers/0/bk/controllers/0", 500, 5057},
        // The generation lookup's own answer for a missing repository.
        {"/servers/0/controllers/0", 400, 86017},
    };
    for (const Case& c : cases) {
        const e2e::HttpResponse answer = server.get(c.path);
        EXPECT_EQ(answer.status, c.status) << c.path << ": " << answer.body;
        EXPECT_EQ(e2e::numberOf(e2e::parse(answer)["status"][0]["code"]), c.code) << c.path;
    }
    EXPECT_EQ(e2e::textOf(e2e::parse(server.get("/servers/0/controllers"))["status"][0]["description"]),
              "Repository Not Initialized");
    // A server the repository does not know still asks for a new login.
    const e2e::HttpResponse unknown = server.get("/servers/AA:BB:CC:DD:EE:FF/controllers");
    EXPECT_EQ(unknown.status, 410) << unknown.body;
    EXPECT_EQ(e2e::numberOf(e2e::parse(unknown)["status"][0]["code"]), 69634u);
    EXPECT_EQ(server.stopServer(), 0);
    EXPECT_NE(server.logText().find("Controller library editions loaded: none"), std::string::npos)
        << server.logText();
}

} // namespace
