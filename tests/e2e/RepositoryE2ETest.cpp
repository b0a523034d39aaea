// The Repository plugin's own resources end to end: the real program behind
// nginx loads the plugin library (id 100) over the controller simulator, and
// its two resources accept a POST and answer 200.
#include "e2e/support/E2EServer.h"
#include "e2e/support/E2ESimulatorHome.h"

#include <gtest/gtest.h>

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

} // namespace
