#pragma once

// A fixture base for tests that send writes over the simulated hardware and
// put it back after each one that changed something: the two-session fixture
// over a traced simulator (E2ETracedSessions.h) with the routes the server
// registers, and a restore that starts the server anew over the simulator's
// hardware reloaded (a new server process loads it afresh).
//
//     class FooE2E : public e2e::RestoredServerTest {
//     protected:
//         static void SetUpTestSuite()
//         {
//             if (!createAccounts()) return;
//             startTraced("foo", sessionOptions(), ORVIK_E2E_LIST_ROUTES);
//         }
//     };

#include "e2e/support/E2ERoutes.h"
#include "e2e/support/E2ETraceCommands.h"
#include "e2e/support/E2ETracedSessions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace e2e {

class RestoredServerTest : public TracedSessionsTest {
protected:
    // The session options with the monitor loaded over its factory
    // configuration and its periodic refresh kept out of the run.
    static ServerOptions monitoredOptions(const std::string& monitorLibrary,
                                          const std::string& monitorDefaults)
    {
        ServerOptions options = sessionOptions({{VOLATILE_REFRESH_SETTING, VOLATILE_REFRESH_A_DAY}});
        options.plugins["libMonitor.so"] = monitorLibrary;
        options.files["conf/monitor/config-current.json"] = monitorDefaults;
        return options;
    }

    // Starts the server with `options` over a simulator tracing into
    // /tmp/orvik-<name>-XXXXXX, and lists its routes with the route lister.
    static void startTraced(const std::string& name, const ServerOptions& options, const std::string& lister)
    {
        s_options = options;
        ASSERT_TRUE(traceSimulator(name, s_options));
        startServer(s_options);
        s_routes = registeredRoutes(lister, s_server->home() + "/plugins");
    }
    static void TearDownTestSuite()
    {
        s_routes.clear();
        TracedSessionsTest::TearDownTestSuite();
    }

    // Everything back as it was.
    static void restore()
    {
        ++s_restores;
        delete s_server;
        s_server = nullptr;
        startServer(s_options);
    }

    inline static ServerOptions s_options;
    inline static std::vector<Route> s_routes;
    inline static int s_restores = 0;
};

} // namespace e2e
