// The Repository plugin's own resources end to end: the real program behind
// nginx loads the plugin library (id 100) over the controller simulator, and
// its two resources accept a POST and answer 200.
#include "e2e/support/E2EServer.h"

#include <gtest/gtest.h>

namespace {

e2e::ServerOptions repositoryServer()
{
    e2e::ServerOptions options;
    options.settings["bypassAuthentication"] = "1";
    options.plugins["libRepository.so"] = ORVIK_E2E_REPOSITORY_PLUGIN;
    options.files["bin/drovex.so"] = ORVIK_E2E_EDITION_MAIN;
    options.files["bin/drovexzq.so"] = ORVIK_E2E_EDITION_ZQ;
    options.files["bin/drovexgx-3.so"] = ORVIK_E2E_EDITION_GX3;
    options.files["bin/drovexgx-2.so"] = ORVIK_E2E_EDITION_GX2;
    options.files["lib/libdrovexsim.so"] = ORVIK_E2E_SIMULATOR_LIBRARY;
    return options;
}

TEST(RepositoryE2E, TheCacheResourcesAcceptAPost)
{
    e2e::E2EServer server(repositoryServer());
    server.start();
    for (const char* path : {"/forcecache", "/controller/0/selectivecache", "/controller/7/selectivecache"}) {
        const e2e::HttpResponse answer = server.request("POST", path, "{}");
        EXPECT_EQ(answer.status, 200) << path << ": " << answer.body;
    }
    EXPECT_NE(server.request("GET", "/forcecache").status, 200) << "only POST is offered";
    EXPECT_EQ(server.stopServer(), 0);
}

} // namespace
