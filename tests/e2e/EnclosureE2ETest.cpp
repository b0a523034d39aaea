// The enclosure document and the enclosures list end to end: the real
// program behind nginx, the repository over a simulated multipath controller
// (fixtures/enclosure-hardware.json: a backplane 252, SES enclosures 253 and
// 254 that are one enclosure seen over two paths, and SES enclosure 240),
// logged in with a full-access and a read-only host account; and the
// flash utilization of that controller.
#include "e2e/support/E2EJson.h"
#include "e2e/support/E2EServer.h"
#include "e2e/support/E2ESessions.h"

#include "json/Elements.h"
#include "json/Writer.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using e2e::E2EServer;
using e2e::HttpResponse;
using e2e::memberNames;
using e2e::numberOf;
using e2e::parse;
using e2e::textOf;

// Paths here leave out E2EServer::URI_PREFIX, while the links inside an answer carry it: the check
// of the controllers link below has to put the prefix in front.
const std::string E = "/servers/0/controllers/0/enclosures";

// One refused request: the path to ask for, the expected HTTP status and the expected code in the
// first entry of the body's status list. HTTP status and code are separate checks, because several
// codes share one HTTP status.
struct Case {
    std::string path;
    int http;
    // A double because JSON numbers are compared in that form here; whole numbers of this size are
    // held exactly, so comparing with EXPECT_EQ is sound.
    double code;
};

// GoogleTest runs SetUpTestSuite once, so the tests share one server and its sessions. They send
// only GET requests and keep no state of their own, so they don't depend on their order.
class EnclosureE2E : public e2e::SimulatedSessionsTest {
protected:
    static void SetUpTestSuite()
    {
        // Without the host accounts there is nobody to log in as, so the server isn't started at
        // all.
        if (!createAccounts()) {
            return;
        }
        e2e::ServerOptions options = sessionOptions();
        // The key is the name in the server's configuration, the value the fixture put there. It
        // has to be set before startServer, which takes the finished options.
        options.files["conf/drovexsim.json"] = std::string(ORVIK_E2E_FIXTURES) + "/enclosure-hardware.json";
        startServer(options);
    }

    // Sends the request in one of the two logged-in sessions, full access unless told otherwise. A
    // request without a session has to go to s_server directly.
    static HttpResponse get(const std::string& path, bool fullAccess = true)
    {
        return fullAccess ? full("GET", path) : readOnly("GET", path);
    }
};

TEST_F(EnclosureE2E, DocumentsOfBothEnclosuresForBothSessions)
{
    // Both accounts must read the same documents, so each expectation holds for both rounds.
    // Inside the loop this variable hides the inherited full that get() uses, so requests in the
    // body go through get().
    for (bool full : {true, false}) {
        const HttpResponse backplane = get(E + "/252", full);
        // An ASSERT ends the whole test here: the checks below would only report follow-up errors
        // on a refusal's body, which is printed instead.
        ASSERT_EQ(200, backplane.status) << backplane.body;
        const json::Object document = parse(backplane);
        // The names are compared as a sequence, so an extra, a missing or a moved member fails the
        // test. The same holds for each memberNames check below.
        EXPECT_EQ(memberNames(document), (std::vector<std::string>{"value", "status"}));
        EXPECT_EQ(0, numberOf(document["status"][0]["code"]));
        // A reference into the parsed document, as is properties below, so document must stay a
        // named local for as long as they are used.
        const json::Object& value = document["value"];
        EXPECT_EQ(textOf(value["self"]["type"]), "ENCLOSURE");
        const json::Object& properties = value["properties"];
        // the backplane: standard form, fixed location, no connectors
        EXPECT_EQ(memberNames(properties), (std::vector<std::string>{"displayId",
                                                                     "deviceId",
                                                                     "position",
                                                                     "location",
                                                                     "vendor",
                                                                     "product",
                                                                     "revision",
                                                                     "serialNumber",
                                                                     "type",
                                                                     "slotCount",
                                                                     "slotOffset",
                                                                     "tempSensorCount",
                                                                     "voltageSensorCount",
                                                                     "powerSupplyCount",
                                                                     "powerSupplys",
                                                                     "fanCount",
                                                                     "alarmCount",
                                                                     "SIMCount",
                                                                     "physicalDeviceCount",
                                                                     "maxPhysicalDeviceCountSpinup60",
                                                                     "health",
                                                                     "hostExposure"}));
        EXPECT_EQ(textOf(properties["location"]), "INTERNAL");
        EXPECT_EQ(textOf(properties["type"]), "SGPIO");
        EXPECT_EQ(numberOf(properties["deviceId"]), 252);
        // The backplane still lists a power supply, with an unknown status; for 253 below the
        // status comes from the enclosure's own records.
        EXPECT_EQ(textOf(properties["powerSupplys"][0]["status"]), "UNKNOWN");
        // The links name resources: the enclosure's drives and the server's controllers.
        EXPECT_EQ(memberNames(value["uris"]), (std::vector<std::string>{"controllers", "physicalDevices"}));
        EXPECT_EQ(textOf(value["uris"]["physicalDevices"]),
                  textOf(value["self"]["uri"]) + "/physicalDevices");
        // This link ends at the collection and names no controller, unlike the drives link, which
        // continues the enclosure's own URI.
        EXPECT_EQ(textOf(value["uris"]["controllers"]),
                  std::string(E2EServer::URI_PREFIX) + "/servers/0/controllers");

        // The leading zero is deliberate. The id is read as decimal, giving device 253 (octal
        // would give 171), while displayId repeats the text of the path, "0253".
        const HttpResponse ses = get(E + "/0253", full);
        ASSERT_EQ(200, ses.status) << ses.body;
        const json::Object sesDocument = parse(ses);
        const json::Object& sesProperties = sesDocument["value"]["properties"];
        EXPECT_EQ(textOf(sesProperties["displayId"]), "0253");
        EXPECT_EQ(numberOf(sesProperties["deviceId"]), 253);
        EXPECT_EQ(textOf(sesProperties["type"]), "SES");
        EXPECT_EQ(textOf(sesProperties["vendor"]), "SIMVEND");
        EXPECT_EQ(numberOf(sesProperties["physicalDeviceCount"]), 2);
        // the sensors of the enclosure's status records (fixture blobs 8/5 and 8/1)
        EXPECT_EQ(textOf(sesProperties["temperatureSensors"][0]["status"]), "OK");
        EXPECT_EQ(numberOf(sesProperties["temperatureSensors"][0]["temperature"]["value"]), 25);
        EXPECT_EQ(textOf(sesProperties["temperatureSensors"][0]["temperature"]["unit"]), "C");
        EXPECT_EQ(textOf(sesProperties["powerSupplys"][0]["status"]), "OK");
        EXPECT_EQ(textOf(sesProperties["fans"][0]["speedCode"]), "HIGHEST-SPEED");
        EXPECT_EQ(numberOf(sesProperties["fans"][0]["speed"]["value"]), 3000);
        EXPECT_EQ(numberOf(sesProperties["voltageSensorCount"]), 0);
        // Only the presence of the two members is checked; Find gives end() for an absent name.
        // The backplane's exact list above has neither.
        EXPECT_NE(sesProperties.Find("connectors"), sesProperties.end());
        EXPECT_NE(sesProperties.Find("connectionStatus"), sesProperties.end());
    }
    // The path is one that has just answered 200 twice, so the 401 can only come from the missing
    // session.
    EXPECT_EQ(401, s_server->get(E + "/252").status);
}

TEST_F(EnclosureE2E, ExtendedFormOfABox)
{
    // This enclosure belongs to controller 1, so the path is written out instead of built on E,
    // which is fixed to controller 0.
    const HttpResponse answer = get("/servers/0/controllers/1/enclosures/60");
    ASSERT_EQ(200, answer.status) << answer.body;
    const json::Object document = parse(answer);
    const json::Object& properties = document["value"]["properties"];
    // Three names more than the backplane's list: connectors and connectionStatus after deviceId,
    // and box after physicalDeviceCount.
    EXPECT_EQ(memberNames(properties), (std::vector<std::string>{"displayId",
                                                                 "deviceId",
                                                                 "connectors",
                                                                 "connectionStatus",
                                                                 "position",
                                                                 "location",
                                                                 "vendor",
                                                                 "product",
                                                                 "revision",
                                                                 "serialNumber",
                                                                 "type",
                                                                 "slotCount",
                                                                 "slotOffset",
                                                                 "tempSensorCount",
                                                                 "voltageSensorCount",
                                                                 "powerSupplyCount",
                                                                 "powerSupplys",
                                                                 "fanCount",
                                                                 "alarmCount",
                                                                 "SIMCount",
                                                                 "physicalDeviceCount",
                                                                 "box",
                                                                 "maxPhysicalDeviceCountSpinup60",
                                                                 "health",
                                                                 "hostExposure"}));
    EXPECT_EQ(textOf(properties["type"]), "SC");
    EXPECT_EQ(numberOf(properties["slotCount"]), 24);
    // The box's displayId is text, as the enclosure's own is, not a number.
    EXPECT_EQ(textOf(properties["box"]["displayId"]), "7");
    EXPECT_EQ(textOf(properties["serialNumber"]), "");
}

TEST_F(EnclosureE2E, HealthFromTheEnclosureDeviceState)
{
    const json::Object optimal = parse(get(E + "/253"));
    // An enclosure in order has the state alone; the details member read below for 240 must be
    // absent here, not empty.
    EXPECT_EQ(memberNames(optimal["value"]["properties"]["health"]), std::vector<std::string>{"state"});
    EXPECT_EQ(textOf(optimal["value"]["properties"]["health"]["state"]), "OPTIMAL");

    const HttpResponse answer = get(E + "/240");
    ASSERT_EQ(200, answer.status) << answer.body;
    const json::Object document = parse(answer);
    const json::Object& health = document["value"]["properties"]["health"];
    EXPECT_EQ(textOf(health["state"]), "CRITICAL"); // firmware state 17, failed
    const json::Object& issue = health["details"]["critical"][0];
    EXPECT_EQ(textOf(issue["affectedElements"][0]["type"]), "ENCLOSURE");
    // The issue must point back to the very enclosure that was asked for, by the same URI as the
    // document's self link.
    EXPECT_EQ(textOf(issue["affectedElements"][0]["uri"]), textOf(document["value"]["self"]["uri"]));
    // The wording is left open, so a changed description doesn't break the test; only an empty one
    // does.
    EXPECT_FALSE(textOf(issue["description"]).empty());
}

TEST_F(EnclosureE2E, BadPathValuesAndUnknownEnclosures)
{
    // Two kinds of refusal: 404 with 69633 for a segment that isn't a number in range, 400 with
    // 69634 for a readable id that no enclosure has. 1a and 25x begin with digits, so a conversion
    // that stops at the first letter would accept them. 65788 is 65536 + 252: cut to 16 bits it
    // would reach the backplane and answer 200.
    const Case cases[] = {
        {"/servers/0/controllers/1a/enclosures/252", 404, 69633},
        {"/servers/0/controllers/0/enclosures/25x", 404, 69633},
        // above 65535: refused, not wrapped to controller 0
        {"/servers/0/controllers/65536/enclosures/252", 404, 69633},
        {"/servers/0/controllers/4294967296/enclosures/252", 404, 69633},
        {"/servers/0/controllers/0/enclosures/65788", 404, 69633},
        // a drive's device id: its drive information reads, but no enclosure has it
        {"/servers/0/controllers/0/enclosures/8", 400, 69634},
    };
    for (const Case& c : cases) {
        const HttpResponse answer = get(c.path);
        // EXPECT instead of ASSERT, so that one failing row doesn't hide the rest; the path in the
        // message tells which row it was.
        EXPECT_EQ(c.http, answer.status) << c.path << " " << answer.body;
        const json::Object document = parse(answer);
        EXPECT_EQ(c.code, numberOf(document["status"][0]["code"])) << c.path;
        // A refusal leaves value out altogether, so a client can tell by the member's presence.
        EXPECT_EQ(document.Find("value"), document.end()) << c.path;
    }
}

TEST_F(EnclosureE2E, ListShowsAMultipathPairOnce)
{
    for (bool full : {true, false}) {
        const HttpResponse answer = get(E, full);
        ASSERT_EQ(200, answer.status) << answer.body;
        const json::Object document = parse(answer);
        EXPECT_EQ(memberNames(document), (std::vector<std::string>{"values", "status", "count"}));
        EXPECT_EQ(0, numberOf(document["status"][0]["code"]));
        std::vector<double> ids;
        // The cast selects the array form of the element, since the loop needs a type with begin
        // and end.
        for (const json::UnknownElement& value : static_cast<const json::Array&>(document["values"])) {
            ids.push_back(numberOf(value["properties"]["deviceId"]));
            EXPECT_EQ(textOf(value["self"]["type"]), "ENCLOSURE");
        }
        // 254 shares 253's connector at a later position: 253 stays
        EXPECT_EQ(ids, (std::vector<double>{252, 253, 240}));
        // Counted after the pair is merged: the controller has four enclosure devices, 252, 253,
        // 254 and 240, and the list three.
        EXPECT_EQ(3, numberOf(document["count"]));
    }
    // The list answers an unreadable or too large controller number with code 1, where the single
    // enclosure's document gives 69633; the HTTP status is 404 for both.
    const Case cases[] = {
        {"/servers/0/controllers/x/enclosures", 404, 1},
        {"/servers/0/controllers/65536/enclosures", 404, 1},
    };
    for (const Case& c : cases) {
        const HttpResponse answer = get(c.path);
        EXPECT_EQ(c.http, answer.status) << c.path << " " << answer.body;
        EXPECT_EQ(c.code, numberOf(parse(answer)["status"][0]["code"])) << c.path;
    }
}

TEST_F(EnclosureE2E, ListEntriesAreTheEnclosuresOwnDocuments)
{
    // Turns an element into text, so that two parsed from different answers can be compared whole,
    // including the order of members, and a difference shows in the failure message.
    const auto written = [](const json::UnknownElement& element) {
        std::ostringstream out;
        json::Writer::Write(element, out);
        return out.str();
    };
    const HttpResponse list = get(E);
    ASSERT_EQ(200, list.status) << list.body;
    const json::Object document = parse(list);
    const json::Array& values = document["values"];
    // Without this check an empty list would pass, because the loop below would compare nothing.
    ASSERT_EQ(3u, values.Size());
    for (const json::UnknownElement& value : values) {
        // The cast to int matters: std::to_string of a double writes 252.000000, which is no valid
        // id in the path.
        const std::string id = std::to_string(static_cast<int>(numberOf(value["properties"]["deviceId"])));
        const HttpResponse own = get(E + "/" + id);
        ASSERT_EQ(200, own.status) << id << " " << own.body;
        const json::Object ownDocument = parse(own);
        // The entry must equal the whole value of the enclosure's own document, links and health
        // included. The two come from separate requests, so this relies on readings that stay the
        // same between them.
        EXPECT_EQ(written(ownDocument["value"]), written(value)) << id;
    }
}

TEST_F(EnclosureE2E, FlashUtilizationWithoutDriveGroups)
{
    for (bool full : {true, false}) {
        // This resource has its own path, starting at /controller instead of
        // /servers/0/controllers, and its answer has no value member around the content.
        const HttpResponse answer = get("/controller/0/flashUtilization", full);
        ASSERT_EQ(200, answer.status) << answer.body;
        const json::Object document = parse(answer);
        EXPECT_EQ(memberNames(document), (std::vector<std::string>{"flashUtilization", "uri", "status"}));
        // With no drive groups the state stands alone: no figures are given, not even zeros.
        EXPECT_EQ(memberNames(document["flashUtilization"]), std::vector<std::string>{"state"});
        EXPECT_EQ(textOf(document["flashUtilization"]["state"]), "NOT_CONFIGURED");
        EXPECT_EQ(memberNames(document["uri"]), (std::vector<std::string>{"self", "root"}));
        EXPECT_EQ(0, numberOf(document["status"][0]["code"]));
    }
    const Case cases[] = {
        {"/controller/x/flashUtilization", 404, 69633},
        {"/controller/65536/flashUtilization", 404, 69633},
    };
    for (const Case& c : cases) {
        const HttpResponse answer = get(c.path);
        EXPECT_EQ(c.http, answer.status) << c.path << " " << answer.body;
        // The parsed document is a temporary here; it lives until the end of this statement, long
        // enough for the code to be read from it.
        EXPECT_EQ(c.code, numberOf(parse(answer)["status"][0]["code"])) << c.path;
    }
}

} // namespace
