// The Brimlok controller document end to end: the real program behind nginx
// with the repository over the controller simulator's default hardware.

#include "e2e/support/E2EJson.h"
#include "e2e/support/E2ELogin.h"
#include "e2e/support/E2EServer.h"
#include "e2e/support/E2ESharedServer.h"
#include "e2e/support/E2ESimulatorHome.h"

#include "LocalAccount.h"

#include "json/Elements.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using e2e::E2EServer;
using e2e::HttpResponse;
using e2e::memberNames;
using e2e::numberOf;
using e2e::parse;
using e2e::textOf;

// Reads a controller's JSON document over HTTP and checks its members and their order, its values,
// its drive-group counts and its error answers. The suite starts one server for all its tests and
// asks it for the controller list, keeping the id of a controller of type BK in a static string.
// Tests that need that controller build their paths from the string and first assert that it is
// not empty. The shared tests only send GET requests, so they do not depend on each other's order.
// The session test at the end stands outside this fixture and starts its own server, because it
// needs one that demands a login.
class ControllerBKE2E : public e2e::SharedServerTest {
protected:
    static void SetUpTestSuite()
    {
        // The server has to be up before the next statement, which already asks it for the
        // controller list. The fixture's tests send no login; the session test passes false here
        // and then expects 401 without one.
        startServer(e2e::simulatorHome(true));
        for (const e2e::ListedController& controller :
             e2e::listedControllers(s_server->get("/servers/0/sasAddresses"))) {
            // The loop does not stop at a match, so with several BK controllers the last one
            // listed is used. With none the id stays empty and the tests that need it fail on
            // their first assertion.
            if (controller.type == "BK") {
                s_bk = std::to_string(controller.id);
            }
        }
    }
    static std::string s_bk;
};

// A static data member that is not inline needs this one definition outside the class. It starts
// out empty, which is how the tests recognise that setup found no controller.
std::string ControllerBKE2E::s_bk;

TEST_F(ControllerBKE2E, DocumentOfTheSimulatedController)
{
    // An empty id would turn the path below into one without a controller, so the test stops here
    // with a clear cause.
    ASSERT_FALSE(s_bk.empty());
    const HttpResponse answer = s_server->get("/servers/0/bk/controllers/" + s_bk);
    // Fatal, unlike the checks on single values below: without a 200 there is no document to look
    // into, and the body is printed to show why.
    ASSERT_EQ(200, answer.status) << answer.body;
    json::Object document = parse(answer);
    EXPECT_EQ(0, numberOf(document["status"][0]["code"]));
    // The names are compared as ordered vectors, so a missing, an extra or a moved member fails
    // the test.
    EXPECT_EQ((std::vector<std::string>{"status", "value"}), memberNames(document));
    const json::Object& value = document["value"];
    EXPECT_EQ((std::vector<std::string>{"self", "properties", "uris"}), memberNames(value));
    // The request went to the family path with "bk" in it, but the document names itself by the
    // public path without it.
    EXPECT_EQ(std::string(E2EServer::URI_PREFIX) + "/servers/0/controllers/" + s_bk,
              textOf(value["self"]["uri"]));

    const json::Object& p = value["properties"];
    // A member added to the controller's properties, or moved among them, has to be changed here
    // at the same place.
    const std::vector<std::string> expected = {"displayId",
                                               "controllerId",
                                               "productName",
                                               "type",
                                               "subType",
                                               "sasAddress",
                                               "serialNumber",
                                               "revision",
                                               "mfgDate",
                                               "reworkDate",
                                               "personality",
                                               "profile",
                                               "health",
                                               "pci",
                                               "OEM",
                                               "subOEMId",
                                               "hostInterface",
                                               "deviceInterfaces",
                                               "physicalDevicesCount",
                                               "virtualDrivesCount",
                                               "driveGroupsCount",
                                               "support",
                                               "security",
                                               "imageComponents",
                                               "driverVersion",
                                               "maxLimit",
                                               "hwPresent",
                                               "nvramSize",
                                               "memorySize",
                                               "cacheMemorySize",
                                               "flashSize",
                                               "ddfSize",
                                               "storageSize",
                                               "metaDataSize",
                                               "adapterStatus",
                                               "currentFWDateTime",
                                               "temperature",
                                               "temperatureROC",
                                               "predFailPollIntervalInSec",
                                               "operationRate",
                                               "cacheFlushIntervalInSec",
                                               "coercionMode",
                                               "enableAutoRebuild",
                                               "enableBatteryWarning",
                                               "restoreHotSpareOnInsertion",
                                               "maintainDriveFailHistory",
                                               "abortConsistencyCheckOnError",
                                               "loadBalanceMode",
                                               "enableCopyBack",
                                               "enableHDDAutoCopyBackOnSMARTError",
                                               "enableSSDAutoCopyBackOnSMARTError",
                                               "correctUnconfiguredAreasDuringPR",
                                               "enableNCQ",
                                               "enableSecretKeyControl",
                                               "enableSSDPatrolRead",
                                               "allowBootWithPinnedCache",
                                               "enableJBOD",
                                               "enableConfigAutoBalance",
                                               "useGlobalSparesForEmergency",
                                               "useUnconfigureForEmergency",
                                               "enableProtection",
                                               "useEmergencySparesOnSMARTError",
                                               "limitMaxRateSATA3G",
                                               "enableDriveActivityLED",
                                               "powerSaving",
                                               "perfTunersMode",
                                               "HDDThermalPollIntervalInSec",
                                               "SSDThermalPollIntervalInSec",
                                               "bios",
                                               "SESAssociationTypeInMultiPathConfig",
                                               "schedule"};
    // Not fatal, so the values below are still checked when only the list of names is off.
    EXPECT_EQ(expected, memberNames(p)) << answer.body;

    // Values from the simulator's hardware file.
    EXPECT_EQ("Brimlok RAID 7720", textOf(p["productName"]));
    EXPECT_EQ("BK", textOf(p["subType"]));
    EXPECT_EQ("0x500605b00d3a6c10", textOf(p["sasAddress"]));
    EXPECT_EQ("BRA1234567", textOf(p["serialNumber"]));
    EXPECT_EQ("2019-06-12T00:00:00Z", textOf(p["mfgDate"]));
    EXPECT_EQ("RAID", textOf(p["personality"]["mode"]));
    EXPECT_EQ(1, numberOf(p["profile"]["id"]));
    EXPECT_EQ(3, numberOf(p["pci"]["bus"]));
    EXPECT_EQ("Veltrax", textOf(p["OEM"]));
    EXPECT_EQ(16, numberOf(p["physicalDevicesCount"]["disk"]["total"]));
    EXPECT_EQ(2, numberOf(p["physicalDevicesCount"]["disk"]["foreign"]));
    EXPECT_EQ(1, numberOf(p["physicalDevicesCount"]["enclosure"]));
    EXPECT_EQ(1, numberOf(p["physicalDevicesCount"]["backPlane"]));
    EXPECT_EQ(4, numberOf(p["virtualDrivesCount"]["total"]));
    EXPECT_EQ(4096, numberOf(p["memorySize"]["value"]));
    EXPECT_EQ("AUTO", textOf(p["schedule"]["patrolRead"]["mode"]));
    EXPECT_EQ("WEEKLY", textOf(p["schedule"]["patrolRead"]["interval"]));
    EXPECT_EQ("SEQUENTIAL", textOf(p["schedule"]["consistencyCheck"]["mode"]));
    EXPECT_EQ(std::string(E2EServer::URI_PREFIX) + "/servers/0", textOf(value["uris"]["systemdetail"]));
}

TEST_F(ControllerBKE2E, PublicResourceAnswersTheFamilyDocument)
{
    ASSERT_FALSE(s_bk.empty());
    // The same controller is asked for twice, first by the family path and then by the public one,
    // so the two answers come from separate requests.
    const HttpResponse direct = s_server->get("/servers/0/bk/controllers/" + s_bk);
    const HttpResponse forwarded = s_server->get("/servers/0/controllers/" + s_bk);
    ASSERT_EQ(200, forwarded.status) << forwarded.body;
    json::Object a = parse(direct);
    json::Object b = parse(forwarded);
    // The health member is computed per call; everything else is the same document.
    a["value"]["properties"]["health"] = json::Null();
    b["value"]["properties"]["health"] = json::Null();
    // This value is blanked on both sides as well: a time that moves on between the two requests
    // would make otherwise equal documents differ.
    a["value"]["properties"]["currentFWDateTime"] = json::Null();
    b["value"]["properties"]["currentFWDateTime"] = json::Null();
    EXPECT_TRUE(a == b) << direct.body << "\n" << forwarded.body;
}

// The drive-group counts of every family's controller document are those
// of the controller's drive-group list: its elements by the state of their
// health.
TEST_F(ControllerBKE2E, DriveGroupCountsAreThoseOfTheDriveGroupList)
{
    const std::vector<e2e::ListedController> controllers =
        e2e::listedControllers(s_server->get("/servers/0/sasAddresses"));
    // With an empty list the loop below would check nothing and the test would pass without having
    // compared a single count.
    ASSERT_FALSE(controllers.empty());
    bool anyGroup = false;
    for (const e2e::ListedController& controller : controllers) {
        const std::string path = "/servers/0/controllers/" + std::to_string(controller.id);
        // Adds the controller's type and path to each failure inside the loop, as the assertions
        // themselves do not say which controller they were on.
        SCOPED_TRACE(controller.type + " " + path);
        const HttpResponse list = s_server->get(path + "/drivegroups");
        ASSERT_EQ(200, list.status) << list.body;
        json::Object groups = parse(list);
        const json::Array& values = groups["values"];
        double optimal = 0, degraded = 0, offline = 0;
        for (json::UnknownElement group : values) {
            // Each group falls into at most one count: OPTIMAL is optimal, NEED-ATTENTION
            // degraded, CRITICAL offline. A list with two OPTIMAL groups and one NEED-ATTENTION
            // group gives 2, 1 and 0, with a total of 3.
            const std::string state = textOf(group["properties"]["health"]["state"]);
            optimal += state == "OPTIMAL" ? 1 : 0;
            degraded += state == "NEED-ATTENTION" ? 1 : 0;
            offline += state == "CRITICAL" ? 1 : 0;
        }
        // Remembers whether some controller had a group at all, since controllers with empty lists
        // only prove that zero equals zero.
        anyGroup = anyGroup || !values.Empty();

        const HttpResponse answer = s_server->get(path);
        ASSERT_EQ(200, answer.status) << answer.body;
        json::Object document = parse(answer);
        json::Object& counts = document["value"]["properties"]["driveGroupsCount"];
        // The total is the length of the list, so a group in a state other than the three above
        // counts here and nowhere else.
        EXPECT_EQ(static_cast<double>(values.Size()), numberOf(counts["total"])) << list.body;
        EXPECT_EQ(optimal, numberOf(counts["optimal"]));
        EXPECT_EQ(degraded, numberOf(counts["degraded"]));
        EXPECT_EQ(offline, numberOf(counts["offline"]));
    }
    EXPECT_TRUE(anyGroup);
}

TEST_F(ControllerBKE2E, BadPathsAndUnknownControllers)
{
    // A controller the repository does not know (77) names no controller, as
    // 65536 does.
    for (const char* id : {"1a", "65536", "99999999999999999999", "77"}) {
        const HttpResponse answer = s_server->get(std::string("/servers/0/bk/controllers/") + id);
        EXPECT_EQ(404, answer.status) << id;
        EXPECT_EQ(69633, numberOf(parse(answer)["status"][0]["code"])) << id;
    }
}

// A logged-in session reads the document; without a session the family path
// answers 401.
TEST(ControllerBKE2ESession, LoggedInSessionReadsTheDocument)
{
    authtest::LocalAccount reader(false);
    // Where the local account cannot be created there is nobody to log in as, so the test is
    // skipped with the reason and does not fail.
    if (!reader.created()) {
        GTEST_SKIP() << reader.why();
    }
    E2EServer server(e2e::simulatorHome(false));
    server.start();
    // Asked before the login, so that the 200 further down can be put down to the session.
    EXPECT_EQ(401, server.get("/servers/0/bk/controllers/0").status);
    const HttpResponse login =
        server.request("POST", "/servers/0/login", e2e::hostLogin(reader.name(), reader.password()));
    ASSERT_EQ(200, login.status) << login.body;
    // The session travels in this header alone; each request that should count as logged in has to
    // carry it.
    const std::vector<std::string> cookie = {"Cookie: " + login.cookie()};
    // The fixture's id is not available here, so controller 0 is named directly, and the product
    // name below confirms that it is the expected one.
    const HttpResponse document = server.request("GET", "/servers/0/bk/controllers/0", "", cookie);
    EXPECT_EQ(200, document.status) << document.body;
    EXPECT_EQ("Brimlok RAID 7720", textOf(parse(document)["value"]["properties"]["productName"]));
    // Stopping comes last, after the final request, and is itself a check: the server has to end
    // with 0, or its output is printed.
    EXPECT_EQ(0, server.stopServer()) << server.serverOutput();
}

} // namespace
