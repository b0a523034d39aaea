// The authorization matrix end to end: every REST API that the plugin
// manager registers (the built-in plugins, the Repository and Monitor plugin libraries
// over the controller simulator and a plugin library of the tests), walked
// through nginx and answered as its route row declares its access
// (plugins/framework/RouteTable.h):
//
//   - Without a cookie, every API whose access needs a session answers 401.
//   - With a read-only session, every API of access Full answers 403 with
//     5062 (a route whose handler is not written yet answers 404).
//   - From outside, every in-process API answers 400 with an empty body, to
//     read-only and full-access sessions alike (and without a session where
//     its access needs none).
//   - A state-changing API declares Full or in-process access, or is one of
//     the few that any session may call (ANY_SESSION below, each with its
//     reason).
//   - None of these requests sends a command to the controller: the
//     simulator's trace stays as it was.
//   - A read whose answer to a read-only session differs from its answer to
//     a full-access one is on a row with the term "content by access", and
//     a row with that term shows the difference in the walk or says here
//     why it cannot.
//
// The APIs and their access come from the route rows themselves (ListRoutes,
// a program that loads the same plugin libraries the way the server does),
// so a new plugin or a new row is walked without a change here.
#include "e2e/support/E2EJson.h"
#include "e2e/support/E2ELogin.h"
#include "e2e/support/E2ERoutes.h"
#include "e2e/support/E2EServer.h"
#include "e2e/support/E2ESharedServer.h"
#include "e2e/support/E2ESimulatorHome.h"
#include "e2e/support/E2ETraceCommands.h"

#include "LocalAccount.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <map>
#include <set>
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
    {"POST /servers/{server_id}/controllers/{controller_id}/health",
     "the health of an element is a read: its POST body names the element and nothing changes"},
    {"PUT /controller/{controller_id}/firmware/{file_id}",
     "the firmware PUT flashes nothing and answers so (flashes go through the fw-flash operation)"},
};

// Reads whose answer changes from one call to the next whatever the
// session, left out of the comparison, and why.
const std::map<std::string, std::string> NOT_COMPARED = {
    {"GET /servers/{server_id}/eventMonitoring/{event_id}", "a long poll: it waits for an event"},
};

// Rows with the term "content by access" whose two answers in the walk are
// alike, and why.
const char* const NONE_FOR_DRIVE_GROUP_0 =
    "drive group 0 of the simulated controller allows the operation to neither session";
const char* const NONE_FOR_VIRTUAL_DRIVE_0 =
    "virtual drive 0 of the simulated controller allows the operation to neither session";
const char* const NO_DRIVE_0 =
    "device 0 is no drive of the simulated controller: both sessions get its failure";
const std::map<std::string, std::string> ALIKE_IN_THE_WALK = {
    {"GET /servers/{server_id}/alerts/actionConfig/{action_name}",
     "\"0\" names no alert action; the password shows only to the monitor's own session, which no request "
     "from outside carries"},
    {"GET "
     "/servers/{server_id}/controllers/{controller_id}/drivegroups/{drivegroup_id}/operations/CONFIGURATION",
     NONE_FOR_DRIVE_GROUP_0},
    {"GET /servers/{server_id}/controllers/{controller_id}/drivegroups/{drivegroup_id}/operations/PROTECTION",
     NONE_FOR_DRIVE_GROUP_0},
    {"GET /servers/{server_id}/controllers/{controller_id}/drivegroups/{drivegroup_id}/operations/SECURITY",
     NONE_FOR_DRIVE_GROUP_0},
    {"GET /servers/{server_id}/controllers/{controller_id}/lanes/{lane_id}/operations/LANE-SPEED",
     "lane 0 is refused to both sessions alike"},
    {"GET /servers/{server_id}/controllers/{controller_id}/physicalDevices/{physical_device_id}/operations",
     "device 0 is no drive of the simulated controller: no descriptor to differ"},
    {"GET "
     "/servers/{server_id}/controllers/{controller_id}/physicalDevices/{physical_device_id}/operations/CLEAR",
     NO_DRIVE_0},
    {"GET "
     "/servers/{server_id}/controllers/{controller_id}/physicalDevices/{physical_device_id}/operations/"
     "COPYBACK",
     NO_DRIVE_0},
    {"GET "
     "/servers/{server_id}/controllers/{controller_id}/physicalDevices/{physical_device_id}/operations/ERASE",
     NO_DRIVE_0},
    {"GET "
     "/servers/{server_id}/controllers/{controller_id}/physicalDevices/{physical_device_id}/operations/"
     "INITIALIZATION",
     "device 0 is no drive of the simulated controller: both sessions get its failure (an exposed drive's "
     "descriptor differs by access: DriveMaintenanceE2E.ExposedDriveInitializedThroughItsVirtualDrive)"},
    {"GET "
     "/servers/{server_id}/controllers/{controller_id}/physicalDevices/{physical_device_id}/operations/"
     "LOCATE",
     NO_DRIVE_0},
    {"GET "
     "/servers/{server_id}/controllers/{controller_id}/physicalDevices/{physical_device_id}/operations/"
     "REBUILD",
     NO_DRIVE_0},
    {"GET "
     "/servers/{server_id}/controllers/{controller_id}/physicalDevices/{physical_device_id}/operations/"
     "REMOVAL",
     NO_DRIVE_0},
    {"GET "
     "/servers/{server_id}/controllers/{controller_id}/physicalDevices/{physical_device_id}/operations/"
     "SECURITY",
     NO_DRIVE_0},
    {"GET "
     "/servers/{server_id}/controllers/{controller_id}/physicalDevices/{physical_device_id}/operations/SPARE",
     NO_DRIVE_0},
    {"GET "
     "/servers/{server_id}/controllers/{controller_id}/physicalDevices/{physical_device_id}/operations/"
     "STATE-CHANGE",
     NO_DRIVE_0},
    {"GET "
     "/servers/{server_id}/controllers/{controller_id}/virtualdrives/{virtualdrive_id}/operations/"
     "BACKGROUND-CONSISTENCY-CHECK",
     NONE_FOR_VIRTUAL_DRIVE_0},
    {"GET "
     "/servers/{server_id}/controllers/{controller_id}/virtualdrives/{virtualdrive_id}/operations/EXPANSION",
     NONE_FOR_VIRTUAL_DRIVE_0},
    {"GET "
     "/servers/{server_id}/controllers/{controller_id}/virtualdrives/{virtualdrive_id}/operations/TORVANE",
     NONE_FOR_VIRTUAL_DRIVE_0},
    {"GET /servers/{server_id}/zq/controller/{controller_id}/diag",
     "controller 0 of the simulator is no ZQ controller: its document holds no allowed changes"},
};

const char* const CONTENT_BY_ACCESS = "content by access";

bool inProcess(const Route& route)
{
    return route.access == "InProcess" || route.access == "InProcessWithoutSession" ||
           route.access == "InProcessFullOrMonitor";
}

class AuthorizationMatrix : public e2e::SharedServerTest {
protected:
    static void SetUpTestSuite()
    {
        s_reader = new authtest::LocalAccount(false);
        s_admin = new authtest::LocalAccount(true);
        if (!s_reader->created() || !s_admin->created()) {
            return;
        }
        e2e::ServerOptions options = e2e::simulatorHome(false);
        // The admin account's group is the administrators group.
        options.settings["admin_group"] = s_admin->group();
        // The monitor's periodic refresh stays out of the walk.
        options.settings[e2e::VOLATILE_REFRESH_SETTING] = e2e::VOLATILE_REFRESH_A_DAY;
        ASSERT_TRUE(traceSimulator("authmatrix", options));
        options.plugins["libAccessProbePlugin.so"] = ORVIK_E2E_ACCESS_PROBE;
        options.plugins["libMonitor.so"] = ORVIK_E2E_MONITOR_LIBRARY;
        options.plugins["libGateway.so"] = ORVIK_E2E_GATEWAY_LIBRARY;
        startServer(options);
        const HttpResponse login = s_server->request("POST", "/servers/0/login",
                                                     e2e::hostLogin(s_reader->name(), s_reader->password()));
        ASSERT_EQ(200, login.status) << login.body;
        s_cookie = "Cookie: " + login.cookie();
        const HttpResponse adminLogin = s_server->request(
            "POST", "/servers/0/login", e2e::hostLogin(s_admin->name(), s_admin->password()));
        ASSERT_EQ(200, adminLogin.status) << adminLogin.body;
        s_adminCookie = "Cookie: " + adminLogin.cookie();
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
        delete s_admin;
        s_admin = nullptr;
    }
    void SetUp() override
    {
        if (!s_reader->created() || !s_admin->created()) {
            GTEST_SKIP() << s_reader->why() << " " << s_admin->why();
        }
        ASSERT_NE(nullptr, s_routes);
    }

    static HttpResponse send(const Route& route, const std::vector<std::string>& headers)
    {
        const std::string body = route.verb == "POST" || route.verb == "PUT" ? "{}" : "";
        return s_server->request(route.verb, route.path(), body, headers);
    }

    static authtest::LocalAccount* s_reader;
    static authtest::LocalAccount* s_admin;
    static std::string s_cookie;
    static std::string s_adminCookie;
    static std::vector<Route>* s_routes;
};

authtest::LocalAccount* AuthorizationMatrix::s_reader = nullptr;
authtest::LocalAccount* AuthorizationMatrix::s_admin = nullptr;
std::string AuthorizationMatrix::s_cookie;
std::string AuthorizationMatrix::s_adminCookie;
std::vector<Route>* AuthorizationMatrix::s_routes = nullptr;

// The walk covers the built-in plugins and the plugin libraries, each API
// carries its row's access, and every exception named above is a registered
// state-changing API that any session may call.
TEST_F(AuthorizationMatrix, RoutesComeFromEveryLoadedPlugin)
{
    EXPECT_FALSE(e2e::readFile(s_trace).empty()) << "the simulator keeps no trace in " << s_trace;
    const std::set<std::string> accesses = {
        "None", "Session", "Read", "Full", "InProcess", "InProcessWithoutSession", "InProcessFullOrMonitor"};
    std::map<std::string, const Route*> byKey;
    for (const Route& route : *s_routes) {
        byKey[route.key()] = &route;
        EXPECT_EQ(1u, accesses.count(route.access)) << route.key() << " '" << route.access << "'";
        EXPECT_EQ(route.access != "None" && route.access != "InProcessWithoutSession", route.sessionNeeded)
            << route.key() << " " << route.access;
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
        EXPECT_TRUE(found->second->access == "None" || found->second->access == "Session") << exception.first;
    }
}

// A new state-changing row states who may call it.
TEST_F(AuthorizationMatrix, EveryStateChangingApiDeclaresFullOrInProcessAccessOrAReason)
{
    for (const Route& route : *s_routes) {
        if (route.changesState() && route.access != "Full" && !inProcess(route)) {
            EXPECT_EQ(1u, ANY_SESSION.count(route.key()))
                << route.key() << " (" << route.plugin << ") changes state with access " << route.access;
        }
    }
}

TEST_F(AuthorizationMatrix, WithoutACookieEveryApiThatNeedsASessionAnswers401)
{
    e2e::TraceCursor trace(s_trace);
    for (const Route& route : *s_routes) {
        if (!route.sessionNeeded) {
            continue;
        }
        HttpResponse answer;
        const std::string sent = e2e::commandsOf(trace, [&] { answer = send(route, {}); });
        EXPECT_EQ(401, answer.status) << route.key() << " (" << route.plugin << ") " << answer.body;
        EXPECT_EQ("", sent) << route.key() << " reached the controller without a session";
    }
}

TEST_F(AuthorizationMatrix, ReadOnlySessionIsRefusedWhereFullAccessIsDeclared)
{
    e2e::TraceCursor trace(s_trace);
    for (const Route& route : *s_routes) {
        if (route.access != "Full") {
            continue;
        }
        HttpResponse answer;
        const std::string sent = e2e::commandsOf(trace, [&] { answer = send(route, {s_cookie}); });
        if (!route.handlerWritten) {
            EXPECT_EQ(404, answer.status) << route.key() << " (" << route.plugin << ") " << answer.body;
        } else {
            EXPECT_EQ(403, answer.status) << route.key() << " (" << route.plugin << ") " << answer.body;
            EXPECT_EQ(5062, e2e::numberOf(e2e::parse(answer)["status"][0]["code"]))
                << route.key() << " " << answer.body;
        }
        EXPECT_EQ("", sent) << route.key() << " sent controller commands";
    }
}

TEST_F(AuthorizationMatrix, InProcessApisRefuseEveryRequestFromOutside)
{
    e2e::TraceCursor trace(s_trace);
    std::size_t walked = 0;
    for (const Route& route : *s_routes) {
        if (!inProcess(route)) {
            continue;
        }
        ++walked;
        std::vector<std::vector<std::string>> callers = {{s_cookie}, {s_adminCookie}};
        if (!route.sessionNeeded) {
            callers.push_back({});
        }
        for (const std::vector<std::string>& headers : callers) {
            HttpResponse answer;
            const std::string sent = e2e::commandsOf(trace, [&] { answer = send(route, headers); });
            EXPECT_EQ(400, answer.status) << route.key() << " (" << route.plugin << ") " << answer.body;
            const std::size_t text = answer.body.find_first_not_of(" \r\n");
            EXPECT_TRUE(text == std::string::npos || answer.body.substr(text, 2) == "{}")
                << route.key() << " " << answer.body;
            EXPECT_EQ("", sent) << route.key() << " sent controller commands";
        }
    }
    EXPECT_LT(0u, walked);
}

// The same read as a read-only and as a full-access session: an answer that
// differs is on a row that says its content depends on the access level.
TEST_F(AuthorizationMatrix, AnswersThatDependOnTheAccessLevelAreOnRowsThatSaySo)
{
    std::set<std::string> differing;
    std::map<std::string, std::string> alike; // the answer both sessions got
    for (const Route& route : *s_routes) {
        if (route.verb != "GET" || !route.handlerWritten || inProcess(route) || route.access == "Full" ||
            NOT_COMPARED.count(route.key()) != 0) {
            continue;
        }
        const HttpResponse reader = send(route, {s_cookie});
        const HttpResponse admin = send(route, {s_adminCookie});
        if (reader.status != admin.status || reader.body != admin.body) {
            differing.insert(route.key());
            EXPECT_TRUE(route.hasTerm(CONTENT_BY_ACCESS))
                << route.key() << " (" << route.plugin << ") answers a read-only session " << reader.status
                << " " << reader.body << "\nand a full-access one " << admin.status << " " << admin.body;
        } else {
            alike[route.key()] = std::to_string(admin.status) + " " + admin.body;
        }
    }
    for (const Route& route : *s_routes) {
        if (!route.hasTerm(CONTENT_BY_ACCESS)) {
            continue;
        }
        EXPECT_TRUE(route.verb == "GET" && (route.access == "Session" || route.access == "Read"))
            << route.key() << ": only a read that every session may make can differ by access";
        EXPECT_NE(differing.count(route.key()) != 0, ALIKE_IN_THE_WALK.count(route.key()) != 0)
            << route.key()
            << (differing.count(route.key()) != 0
                    ? " differs in the walk: take it off the list"
                    : " answers both sessions alike in the walk: " + alike[route.key()]);
    }
    for (const auto& listed : ALIKE_IN_THE_WALK) {
        EXPECT_TRUE(std::any_of(s_routes->begin(), s_routes->end(),
                                [&](const Route& route) {
                                    return route.key() == listed.first && route.hasTerm(CONTENT_BY_ACCESS);
                                }))
            << listed.first << " is no row with the term '" << CONTENT_BY_ACCESS << "'";
    }
}

} // namespace
