// The health status resource end to end: the real program behind nginx, the
// repository over the controller simulator (tests/e2e/fixtures/health-hardware.json):
//   0  Brimlok, drives 8-11 in two mirrors (virtual drives 0 and 1), drive
//      12 unconfigured; the drive-failure test fails drive 10
//   1  Brimlok with a capacitor module, an unconfigured-bad drive 8 and a
//      foreign mirror on drives 9 and 10; the energy-pack test changes the
//      pack's status word
//   2  GX3 with a failed drive 4 and a foreign drive 5
// A logged-in session with full access; the health resource changes nothing,
// so it has no read-only case. A change made through the simulator's control
// socket reaches the repository by an event, so the tests poll a bounded
// number of times.
#include "e2e/support/E2EJson.h"
#include "e2e/support/E2EServer.h"
#include "e2e/support/E2ETracedSessions.h"

#include "json/Elements.h"

#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

using e2e::E2EServer;
using e2e::HttpResponse;
using e2e::numberOf;
using e2e::parse;
using e2e::textOf;

const std::string PREFIX = E2EServer::URI_PREFIX;

std::string quoted(const std::string& text)
{
    return "\"" + text + "\"";
}

// A request body: type, details, uri and the type's own members as JSON text.
std::string body(const std::string& type, bool details, const std::string& uri, const std::string& more = "")
{
    return "{\"type\": " + quoted(type) + ", \"details\": " + (details ? "true" : "false") +
           ", \"uri\": " + quoted(uri) + (more.empty() ? "" : ", " + more) + "}";
}

// "state" of a health answer; empty without one.
std::string stateOf(const json::Object& document)
{
    const auto state = document.Find("state");
    return state == document.end() || !state->element.Is<json::String>()
               ? std::string()
               : state->element.CastTo<json::String>().Value();
}

std::string controllerUri(int controller)
{
    return PREFIX + "/servers/0/controllers/" + std::to_string(controller);
}

// The descriptions of an issue list, joined by "|".
std::string descriptions(const json::UnknownElement& list)
{
    std::string joined;
    if (!list.Is<json::Array>()) {
        return joined;
    }
    for (const json::UnknownElement& issue : list.CastTo<json::Array>()) {
        joined += (joined.empty() ? "" : "|") + textOf(issue["description"]);
    }
    return joined;
}

class HealthE2E : public e2e::TracedSessionsTest {
protected:
    static void SetUpTestSuite()
    {
        if (!createAccounts()) {
            return;
        }
        e2e::ServerOptions options = sessionOptions();
        ASSERT_TRUE(traceSimulator("health", options, ORVIK_E2E_SIM_CTL));
        options.files["conf/drovexsim.json"] = std::string(ORVIK_E2E_FIXTURES) + "/health-hardware.json";
        startServer(options);
    }

    static HttpResponse health(int controller, const std::string& request)
    {
        return full("POST", "/servers/0/controllers/" + std::to_string(controller) + "/health", request);
    }
    static json::Object healthOf(int controller, const std::string& request)
    {
        const HttpResponse answer = health(controller, request);
        EXPECT_EQ(200, answer.status) << request << " " << answer.body;
        return parse(answer);
    }
    // The health once its state is `state` (asked again for a minute at most).
    static json::Object pollState(int controller, const std::string& request, const std::string& state)
    {
        json::Object document = healthOf(controller, request);
        testsupport::waitFor(
            [&] {
                if (stateOf(document) == state) {
                    return true;
                }
                document = healthOf(controller, request);
                return false;
            },
            testsupport::WAIT_LIMIT, std::chrono::milliseconds(100));
        return document;
    }
};

TEST_F(HealthE2E, OptimalElementsOfAHealthyController)
{
    const std::string controller = controllerUri(0);
    const struct {
        std::string request;
    } cases[] = {
        {body("CONTROLLER", true, controller)},
        {body("DRIVE-GROUP", true, controller + "/driveGroups/0", "\"displayId\": 0")},
        {body("PHYSICAL-DEVICE", true, controller + "/physicalDevices/9", "\"deviceId\": \"9\"")},
        {body("PHYSICAL-DEVICE", true, controller + "/physicalDevices/12", "\"deviceId\": \"12\"")},
        {body("VIRTUAL-DRIVE", true, controller + "/virtualDrives/0", "\"deviceId\": \"0\"")},
    };
    for (const auto& c : cases) {
        const HttpResponse answer = health(0, c.request);
        ASSERT_EQ(200, answer.status) << c.request << answer.body;
        json::Object document = parse(answer);
        EXPECT_EQ("OPTIMAL", textOf(document["state"])) << c.request << answer.body;
        // A successful answer carries no status and, with nothing found, no details.
        EXPECT_TRUE(document.Find("status") == document.end()) << answer.body;
        EXPECT_TRUE(document.Find("details") == document.end()) << answer.body;
    }
}

TEST_F(HealthE2E, DrivesNameTheirConnectorOnBrimlokControllersOnly)
{
    json::Object bad = healthOf(
        1, body("PHYSICAL-DEVICE", true, controllerUri(1) + "/physicalDevices/8", "\"deviceId\": \"8\""));
    EXPECT_EQ("NEED-ATTENTION", textOf(bad["state"]));
    const json::Array& issues = bad["details"]["needAttention"];
    ASSERT_EQ(1u, issues.Size());
    EXPECT_NE(std::string::npos, textOf(issues[0]["description"]).find("Port 4 - 7:5:8"))
        << textOf(issues[0]["description"]);
    EXPECT_EQ(controllerUri(1) + "/physicalDevices/8", textOf(issues[0]["affectedElements"][0]["uri"]));

    json::Object failed = healthOf(
        2, body("PHYSICAL-DEVICE", true, controllerUri(2) + "/physicalDevices/4", "\"deviceId\": \"4\""));
    EXPECT_EQ("CRITICAL", textOf(failed["state"]));
    EXPECT_NE(std::string::npos, descriptions(failed["details"]["critical"]).find("-:-:7:4"))
        << descriptions(failed["details"]["critical"]);
}

TEST_F(HealthE2E, AnElementOfAnotherServerOrControllerIsRefused)
{
    for (const std::string& uri : {PREFIX + "/servers/1/controllers/0",
                                   controllerUri(1) + "/physicalDevices/8", PREFIX + "/enclosures/0"}) {
        const HttpResponse answer = health(0, body("CONTROLLER", true, uri));
        EXPECT_EQ(400, answer.status) << uri << answer.body;
        EXPECT_EQ(69633, numberOf(parse(answer)["status"][0]["code"])) << uri;
    }
    // An unknown drive group: 404.
    const HttpResponse missing =
        health(0, body("DRIVE-GROUP", false, controllerUri(0) + "/driveGroups/5", "\"displayId\": 5"));
    EXPECT_EQ(404, missing.status) << missing.body;
}

TEST_F(HealthE2E, AnEnergyPackStatusWordChangeReachesTheControllerHealth)
{
    const std::string pack = controllerUri(1) + "/energypack";
    const HttpResponse before = health(1, body("ENERGYPACK", true, pack));
    ASSERT_EQ(200, before.status) << before.body;
    EXPECT_NE(std::string::npos, before.body.find("\"OPTIMAL\"")) << before.body;
    std::string out;
    // Bit 16 of a capacitor module's status word: it needs attention.
    ASSERT_EQ(0, control("override 1 record=bbuStatus offset=8 width=4 value=65536", out)) << out;
    json::Object packHealth = pollState(1, body("ENERGYPACK", true, pack), "NEED-ATTENTION");
    ASSERT_EQ("NEED-ATTENTION", stateOf(packHealth));
    EXPECT_EQ(pack, textOf(packHealth["details"]["needAttention"][0]["affectedElements"][0]["uri"]));
    // The pack's recommendation runs its learn cycle.
    EXPECT_EQ("LEARN", textOf(packHealth["details"]["needAttention"][0]["recommendation"]["operations"][0]
                                        ["properties"]["type"]));
    // The controller carries the pack's issue after its unconfigured-bad drive.
    json::Object controller = healthOf(1, body("CONTROLLER", true, controllerUri(1)));
    EXPECT_EQ("NEED-ATTENTION", textOf(controller["state"]));
    const json::Array& controllerIssues = controller["details"]["needAttention"].CastTo<json::Array>();
    EXPECT_EQ(2u, controllerIssues.Size());
    // The pack's issue as the pack's own health states it, recommendation included.
    if (controllerIssues.Size() == 2u) {
        const json::Array& packIssues = packHealth["details"]["needAttention"].CastTo<json::Array>();
        EXPECT_TRUE(packIssues[0].CastTo<json::Object>() == controllerIssues[1].CastTo<json::Object>());
    }
    ASSERT_EQ(0, control("overrides 1 clear", out)) << out;
}

TEST_F(HealthE2E, AFailedDriveMakesItsGroupItsVirtualDriveItsControllerAndTheServerCritical)
{
    const std::string controller = controllerUri(0);
    std::string out;
    ASSERT_EQ(0, control("pd 0 10 fail", out)) << out;
    json::Object health = pollState(0, body("CONTROLLER", true, controller), "CRITICAL");
    ASSERT_EQ("CRITICAL", textOf(health["state"]));
    const std::string issues = descriptions(health["details"]["critical"]);
    EXPECT_NE(std::string::npos, issues.find("Drive 10 on controller 0 has failed")) << issues;
    EXPECT_NE(std::string::npos, issues.find("Virtual drive 1 on controller 0 is degraded")) << issues;

    json::Object group =
        healthOf(0, body("DRIVE-GROUP", true, controller + "/driveGroups/1", "\"displayId\": 1"));
    EXPECT_EQ("CRITICAL", textOf(group["state"]));
    EXPECT_EQ(PREFIX + "/servers/0/controllers/0/physicalDevices/10",
              textOf(group["details"]["critical"][0]["affectedElements"][0]["uri"]));
    EXPECT_EQ("OPTIMAL", textOf(healthOf(0, body("DRIVE-GROUP", true, controller + "/driveGroups/0",
                                                 "\"displayId\": 0"))["state"]));
    // Without details the virtual drive answers its state.
    EXPECT_EQ("CRITICAL", textOf(healthOf(0, body("VIRTUAL-DRIVE", false, controller + "/virtualDrives/1",
                                                  "\"deviceId\": \"1\""))["state"]));

    json::Object server = healthOf(0, body("SYSTEM", false, PREFIX + "/servers/0", "\"cluster\": false"));
    EXPECT_EQ("CRITICAL", textOf(server["state"]));
    json::Object detail = healthOf(0, body("SYSTEMDETAIL", true, PREFIX + "/servers/0"));
    EXPECT_EQ("CRITICAL", textOf(detail["state"]));
    EXPECT_NE(std::string::npos,
              descriptions(detail["details"]["critical"]).find("Drive 10 on controller 0"));
    EXPECT_NE(std::string::npos, descriptions(detail["details"]["critical"]).find("Drive 4 on controller 2"));
    // The drive back online: the controller recovers.
    ASSERT_EQ(0, control("pd 0 10 state 24", out)) << out;
    EXPECT_EQ("OPTIMAL", textOf(pollState(0, body("CONTROLLER", false, controller), "OPTIMAL")["state"]));
}

TEST_F(HealthE2E, AVirtualDriveTakenOfflineIsCriticalUntilItRecovers)
{
    const std::string request =
        body("VIRTUAL-DRIVE", false, controllerUri(0) + "/virtualDrives/0", "\"deviceId\": \"0\"");
    std::string out;
    ASSERT_EQ(0, control("vd 0 0 state 0", out)) << out;
    EXPECT_EQ("CRITICAL", stateOf(pollState(0, request, "CRITICAL")));
    json::Object group =
        healthOf(0, body("DRIVE-GROUP", true, controllerUri(0) + "/driveGroups/0", "\"displayId\": 0"));
    EXPECT_NE(std::string::npos,
              descriptions(group["details"]["critical"]).find("Virtual drive 0 on controller 0 is offline"))
        << descriptions(group["details"]["critical"]);
    ASSERT_EQ(0, control("vd 0 0 state 3", out)) << out;
    EXPECT_EQ("OPTIMAL", stateOf(pollState(0, request, "OPTIMAL")));
}

// An offline virtual drive names its failed member first, as the drive's
// member-drive list states it, then itself.
TEST_F(HealthE2E, AnOfflineVirtualDriveNamesItsFailedMemberFirst)
{
    const std::string controller = controllerUri(0);
    const std::string request =
        body("VIRTUAL-DRIVE", true, controller + "/virtualDrives/0", "\"deviceId\": \"0\"");
    std::string out;
    ASSERT_EQ(0, control("pd 0 9 fail", out)) << out;
    ASSERT_EQ(0, control("vd 0 0 state 0", out)) << out;
    json::Object health = pollState(0, request, "CRITICAL");
    const json::Array& issues = health["details"]["critical"].CastTo<json::Array>();
    ASSERT_EQ(2u, issues.Size()) << descriptions(health["details"]["critical"]);
    const json::Array& failed = issues[0]["affectedElements"].CastTo<json::Array>();
    ASSERT_EQ(1u, failed.Size());
    EXPECT_EQ(controller + "/physicalDevices/9", textOf(failed[0]["uri"]));
    EXPECT_EQ("PHYSICAL-DEVICE", textOf(failed[0]["type"]));
    // Its text names drive 9 as the drive's own health does, never the
    // virtual drive's id as a drive ("Drive 0 ... has failed").
    json::Object drive =
        healthOf(0, body("PHYSICAL-DEVICE", true, controller + "/physicalDevices/9", "\"deviceId\": \"9\""));
    const std::string named = textOf(drive["details"]["critical"][0]["description"]);
    EXPECT_NE(std::string::npos, named.find(":9 ")) << named;
    EXPECT_EQ(named, textOf(issues[0]["description"]));
    EXPECT_EQ(controller + "/virtualDrives/0", textOf(issues[1]["affectedElements"][0]["uri"]));
    EXPECT_NE(std::string::npos,
              descriptions(health["details"]["critical"]).find("Virtual drive 0 on controller 0 is offline"))
        << descriptions(health["details"]["critical"]);
    ASSERT_EQ(0, control("pd 0 9 state 24", out)) << out;
    ASSERT_EQ(0, control("vd 0 0 state 3", out)) << out;
    EXPECT_EQ("OPTIMAL", stateOf(pollState(0, request, "OPTIMAL")));
}

TEST_F(HealthE2E, ForeignVirtualDrivesAreReadFromTheForeignConfiguration)
{
    for (int controller : {1, 2}) {
        const std::string request =
            body("VIRTUAL-DRIVE", true, controllerUri(controller) + "/virtualDrives/f0",
                 "\"deviceId\": \"0\", \"isForeign\": true");
        const HttpResponse answer = health(controller, request);
        ASSERT_EQ(200, answer.status) << controller << answer.body;
        EXPECT_EQ("OPTIMAL", stateOf(parse(answer))) << controller << answer.body;
        // A target id that the foreign configuration does not carry.
        const HttpResponse missing =
            health(controller, body("VIRTUAL-DRIVE", true, controllerUri(controller) + "/virtualDrives/f9",
                                    "\"deviceId\": \"9\", \"isForeign\": true"));
        EXPECT_EQ(404, missing.status) << controller << missing.body;
    }
}

} // namespace
