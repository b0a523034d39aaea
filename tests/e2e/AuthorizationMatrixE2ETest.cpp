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
#include "e2e/support/ChildProcess.h"
#include "e2e/support/E2EJson.h"
#include "e2e/support/E2ELogin.h"
#include "e2e/support/E2EServer.h"
#include "e2e/support/E2ESharedServer.h"
#include "e2e/support/E2ESimulatorHome.h"

#include "LocalAccount.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <map>
#include <regex>
#include <sstream>
#include <thread>

namespace {

using e2e::E2EServer;
using e2e::HttpResponse;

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

struct Route {
    std::string verb;
    std::string uriTemplate;
    bool sessionNeeded = true;
    bool handlerWritten = true;
    std::string plugin;

    std::string key() const { return verb + " " + uriTemplate; }
    bool changesState() const { return verb == "POST" || verb == "PUT" || verb == "DELETE"; }
    // The template with every value filled in: server 0, controller 0, else "0".
    std::string path() const { return std::regex_replace(uriTemplate, std::regex("\\{[^}]*\\}"), "0"); }
};

// The registered APIs, as ListRoutes reports them for the server's plugin folder.
std::vector<Route> registeredRoutes(const std::string& pluginFolder)
{
    const std::string listerHome = e2e::testHome() + "/route-lister";
    ::mkdir(listerHome.c_str(), 0700);
    const std::string output = listerHome + "/routes.txt";
    e2e::ChildProcess lister;
    lister.start({ORVIK_E2E_LIST_ROUTES, pluginFolder}, {{"ORVIKHOME", listerHome}}, output);
    for (int i = 0; i < 600 && lister.running(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_EQ(0, lister.stop(SIGTERM, std::chrono::seconds(5))) << e2e::readFile(output);

    std::vector<Route> routes;
    std::istringstream lines(e2e::readFile(output));
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        Route route;
        std::string session;
        std::string written;
        if (std::getline(fields, route.verb, '\t') && std::getline(fields, route.uriTemplate, '\t') &&
            std::getline(fields, session, '\t') && std::getline(fields, written, '\t') &&
            std::getline(fields, route.plugin)) {
            route.sessionNeeded = session == "1";
            route.handlerWritten = written == "1";
            // A template without a leading "/" is reached only under a URI
            // prefix that ends with "/", never under the default one.
            if (route.uriTemplate.empty() || route.uriTemplate[0] != '/') {
                continue;
            }
            routes.push_back(route);
        }
    }
    return routes;
}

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
        s_routes = new std::vector<Route>(registeredRoutes(s_server->home() + "/plugins"));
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
