// The authorization matrix end to end: every REST API that the plugin
// manager registers (the built-in plugins, the Repository and Monitor plugin libraries
// over the controller simulator and a plugin library of the tests), walked
// through nginx.
//
//   - Without a cookie, every API that needs a session answers 401.
//   - With a read-only session, every state-changing API (POST, PUT, DELETE)
//     answers 403 with 5062, except the few that any session may call
//     (ANY_SESSION below, each with its reason); a route whose handler is not
//     written yet answers 404.
//   - Neither sends a command to the controller: the simulator's trace stays
//     as it was.
//
// The APIs come from the route tables themselves (ListRoutes, a program that
// loads the same plugin libraries the way the server does), so a new plugin
// or a new row is walked without a change here.
#include "e2e/support/E2EJson.h"
#include "e2e/support/E2ELogin.h"
#include "e2e/support/E2ERoutes.h"
#include "e2e/support/E2EServer.h"
#include "e2e/support/E2ESharedServer.h"
#include "e2e/support/E2ESimulatorHome.h"

#include "LocalAccount.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using e2e::E2EServer;
using e2e::HttpResponse;
using e2e::Route;

// State-changing APIs that any session may call, and why.
const std::map<std::string, std::string> ANY_SESSION = {
    {"POST /servers/{server_id}/login", "logging in: made before there is a session"},
    {"DELETE /servers/{server_id}/login", "logging out: every session may end itself"},
    {"POST /servers/{server_id}/batch",
     "a batch runs each sub-request as a request of its own, with that request's access check"},
    {"POST /forcecache", "the repository's cache resources accept any request and change nothing"},
    {"POST /controller/{controller_id}/selectivecache",
     "the repository's cache resources accept any request and change nothing"},
    {"POST /servers/{server_id}/controllers/{controller_id}/setTime",
     "answers in-process requests only (400 to any request from outside); in process it takes the monitor's "
     "special session, which has no access level, and full-access sessions"},
    {"POST /servers/{server_id}/controllers/{controller_id}/health",
     "the health of an element is a read: its POST body names the element and nothing changes"},
    {"PUT /controller/{controller_id}/firmware/{file_id}",
     "the firmware PUT answers 200 and changes nothing (flashes go through the fw-flash operation)"},
    {"PUT /event_",
     "the event queue's internal resource: answers in-process requests only (400 to any request "
     "from outside)"},
    {"POST /user_", "the event registry's internal resource: answers in-process requests only (400 to any "
                    "request from outside)"},
    {"DELETE /user_", "the event registry's internal resource: answers in-process requests only (400 to any "
                      "request from outside)"},
};

class AuthorizationMatrix : public e2e::SharedServerTest {
protected:
    static void SetUpTestSuite()
    {
        s_reader = new authtest::LocalAccount(false);
        if (!s_reader->created()) {
            return;
        }
        e2e::ServerOptions options = e2e::simulatorHome(false);
        ASSERT_TRUE(traceSimulator("authmatrix", options));
        options.plugins["libAccessProbePlugin.so"] = ORVIK_E2E_ACCESS_PROBE;
        options.plugins["libMonitor.so"] = ORVIK_E2E_MONITOR_LIBRARY;
        options.plugins["libGateway.so"] = ORVIK_E2E_GATEWAY_LIBRARY;
        startServer(options);
        const HttpResponse login = s_server->request("POST", "/servers/0/login",
                                                     e2e::hostLogin(s_reader->name(), s_reader->password()));
        ASSERT_EQ(200, login.status) << login.body;
        s_cookie = "Cookie: " + login.cookie();
        s_routes = new std::vector<Route>(
            e2e::registeredRoutes(ORVIK_E2E_LIST_ROUTES, s_server->home() + "/plugins"));
    }
    static void TearDownTestSuite()
    {
        delete s_routes;
        s_routes = nullptr;
        SharedServerTest::TearDownTestSuite();
        delete s_reader;
        s_reader = nullptr;
    }
    void SetUp() override
    {
        if (!s_reader->created()) {
            GTEST_SKIP() << s_reader->why();
        }
        ASSERT_NE(nullptr, s_routes);
    }

    static HttpResponse send(const Route& route, const std::vector<std::string>& headers)
    {
        const std::string body = route.verb == "POST" || route.verb == "PUT" ? "{}" : "";
        return s_server->request(route.verb, route.path(), body, headers);
    }

    static authtest::LocalAccount* s_reader;
    static std::string s_cookie;
    static std::vector<Route>* s_routes;
};

authtest::LocalAccount* AuthorizationMatrix::s_reader = nullptr;
std::string AuthorizationMatrix::s_cookie;
std::vector<Route>* AuthorizationMatrix::s_routes = nullptr;

// The walk covers the built-in plugins and the plugin libraries, every
// exception named above is a registered state-changing API, and the
// simulator's trace records the commands it receives (start-up sends some).
TEST_F(AuthorizationMatrix, RoutesComeFromEveryLoadedPlugin)
{
    EXPECT_FALSE(e2e::readFile(s_trace).empty()) << "the simulator keeps no trace in " << s_trace;
    std::map<std::string, const Route*> byKey;
    for (const Route& route : *s_routes) {
        byKey[route.key()] = &route;
    }
    for (const char* expected :
         {"DELETE /servers/{server_id}/controllers/{controller_id}/configuration",
          "PUT /servers/{server_id}/accessprobe", "POST /forcecache", "GET /servers/{server_id}/session"}) {
        EXPECT_EQ(1u, byKey.count(expected)) << expected;
    }
    for (const auto& exception : ANY_SESSION) {
        auto found = byKey.find(exception.first);
        ASSERT_NE(byKey.end(), found) << "no longer registered: " << exception.first;
        EXPECT_TRUE(found->second->changesState()) << exception.first;
    }
}

TEST_F(AuthorizationMatrix, WithoutACookieEveryApiThatNeedsASessionAnswers401)
{
    const std::string traceBefore = e2e::readFile(s_trace);
    for (const Route& route : *s_routes) {
        if (!route.sessionNeeded) {
            continue;
        }
        const HttpResponse answer = send(route, {});
        EXPECT_EQ(401, answer.status) << route.key() << " (" << route.plugin << ") " << answer.body;
    }
    EXPECT_EQ("", e2e::readFileSince(s_trace, traceBefore))
        << "a request without a session reached the controller";
}

TEST_F(AuthorizationMatrix, ReadOnlySessionCannotChangeState)
{
    for (const Route& route : *s_routes) {
        if (!route.changesState() || ANY_SESSION.count(route.key()) != 0) {
            continue;
        }
        const std::string traceBefore = e2e::readFile(s_trace);
        const HttpResponse answer = send(route, {s_cookie});
        if (!route.handlerWritten) {
            EXPECT_EQ(404, answer.status) << route.key() << " (" << route.plugin << ") " << answer.body;
        } else {
            EXPECT_EQ(403, answer.status) << route.key() << " (" << route.plugin << ") " << answer.body;
            EXPECT_EQ(5062, e2e::numberOf(e2e::parse(answer)["status"][0]["code"]))
                << route.key() << " " << answer.body;
        }
        EXPECT_EQ("", e2e::readFileSince(s_trace, traceBefore)) << route.key() << " sent controller commands";
    }
}

} // namespace
