// The virtual-drive list and one virtual drive end to end: the real program
// behind nginx, the repository over the controller simulator
// (fixtures/virtualdrive-hardware.json: a Brimlok controller with 544-byte
// array records, an SSD-cache drive and a drive it caches, a transport-ready
// drive, an exposed (EPD) drive, two foreign drives and the extended
// schedule lists; a software-RAID controller; a GX3 controller of the HVN
// line with foreign drives; a GX2 controller whose logical-drive list cannot
// be read), with a full-access and a read-only session.
#include "e2e/support/E2EJson.h"
#include "e2e/support/E2EServer.h"
#include "e2e/support/E2ESessions.h"

#include "json/Elements.h"
#include "json/Reader.h"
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

// Builds a path without the API prefix, the form that the session helpers and the server's get
// take; links inside answers carry the prefix and are compared through uriOf. The number picks a
// controller of the fixture: controllerPath(2) gives "/servers/0/controllers/2".
std::string controllerPath(int controller)
{
    return "/servers/0/controllers/" + std::to_string(controller);
}

std::string uriOf(const std::string& path)
{
    return std::string(E2EServer::URI_PREFIX) + path;
}

bool flagOf(const json::UnknownElement& element)
{
    return static_cast<const json::Boolean&>(element).Value();
}

bool has(const json::Object& object, const std::string& name)
{
    return object.Find(name) != object.end();
}

// Serializes a whole document so that two of them can be compared in one EXPECT_EQ. The texts
// match when members, values and links all agree, and a failure prints both sides.
std::string text(const json::Object& object)
{
    std::ostringstream out;
    json::Writer::Write(object, out);
    return out.str();
}

// The server, the simulator behind it and the two sessions are set up once and shared by the tests
// of this suite. The tests read drives and write one report but change no drive, so none depends
// on another having run before it.
class VirtualDriveE2E : public e2e::SimulatedSessionsTest {
protected:
    // Runs once, before the first test. Without the accounts there are no sessions to ask with, so
    // the server is not started at all.
    static void SetUpTestSuite()
    {
        if (!createAccounts()) {
            return;
        }
        // The session options come first and gain one more configuration file. That fixture
        // decides which controllers and target ids exist, so the numbers expected below have to
        // change together with it.
        e2e::ServerOptions options = sessionOptions();
        options.files["conf/drovexsim.json"] =
            std::string(ORVIK_E2E_FIXTURES) + "/virtualdrive-hardware.json";
        startServer(options);
    }

    static HttpResponse get(const std::string& path, bool fullAccess = true)
    {
        return fullAccess ? full("GET", path) : readOnly("GET", path);
    }

    // The list of a controller's virtual drives, answered 200.
    static json::Object listOf(int controller, bool fullAccess = true)
    {
        // EXPECT_EQ and not ASSERT_EQ, because a fatal assertion cannot be used in a function that
        // returns a value. A wrong status is recorded with its body and the answer is parsed all
        // the same.
        const HttpResponse answer = get(controllerPath(controller) + "/virtualdrives", fullAccess);
        EXPECT_EQ(200, answer.status) << answer.body;
        return parse(answer);
    }

    // The element of target `targetId` in a list.
    static json::Object elementOf(const json::Object& list, int targetId)
    {
        // Searches by target id because an id is no position: the Brimlok list holds 0, 1, 2 and
        // 4, so drive 4 sits at index 3.
        for (const json::UnknownElement& element : static_cast<const json::Array&>(list["values"])) {
            if (numberOf(element["properties"]["targetId"]) == targetId) {
                return element;
            }
        }
        // Marks the test as failed without ending it; the caller goes on with an empty object, so
        // checks on its members may fail as well after this message.
        ADD_FAILURE() << "no virtual drive " << targetId;
        return json::Object();
    }

    static std::vector<int> targetIds(const json::Object& list)
    {
        // Keeps the order of the list, so comparing the result with a vector checks the order of
        // the drives as well as which ones are there.
        std::vector<int> ids;
        for (const json::UnknownElement& element : static_cast<const json::Array&>(list["values"])) {
            ids.push_back(static_cast<int>(numberOf(element["properties"]["targetId"])));
        }
        return ids;
    }
};

TEST_F(VirtualDriveE2E, EachPersonaListsItsDrivesInBothSessions)
{
    struct Case {
        int controller;
        std::vector<int> targets;
        const char* raidLevel; // of the first drive
    };
    // The Brimlok list leaves the exposed drive 3 out; the GX3 mirror over 4
    // drives reads "10" by its manufacturing defaults.
    for (const Case& c : {Case{0, {0, 1, 2, 4}, "1"}, Case{1, {0}, "1"}, Case{2, {0}, "10"}}) {
        for (bool fullAccess : {true, false}) {
            const json::Object list = listOf(c.controller, fullAccess);
            // Names are compared as a vector, so their order counts. A list answers values,
            // status, count, while the document of one drive further down puts status first.
            EXPECT_EQ((std::vector<std::string>{"values", "status", "count"}), memberNames(list));
            EXPECT_EQ(0, numberOf(list["status"][0]["code"]));
            EXPECT_EQ(c.targets, targetIds(list)) << c.controller;
            EXPECT_EQ(static_cast<double>(c.targets.size()), numberOf(list["count"]));
            const json::Object first = list["values"][0];
            EXPECT_EQ((std::vector<std::string>{"self", "properties", "uris"}), memberNames(first));
            EXPECT_EQ(uriOf(controllerPath(c.controller) + "/virtualdrives/" + std::to_string(c.targets[0])),
                      textOf(first["self"]["uri"]));
            EXPECT_EQ("VIRTUAL-DRIVE", textOf(first["self"]["type"]));
            EXPECT_EQ(c.raidLevel, textOf(first["properties"]["raidLevel"])) << c.controller;
        }
    }
    // These two go straight to the server object, outside both sessions, and are turned away with
    // 401 for the list and for one drive alike.
    EXPECT_EQ(401, s_server->get(controllerPath(0) + "/virtualdrives").status);
    EXPECT_EQ(401, s_server->get(controllerPath(0) + "/virtualdrives/0").status);
}

TEST_F(VirtualDriveE2E, BrimlokDocumentsFromTheSimulatedRecords)
{
    const json::Object list = listOf(0);
    const json::Object system = elementOf(list, 0)["properties"];
    // The full set of members in the order they are answered; a member added, dropped or moved in
    // the answer makes this fail even when its value is right.
    EXPECT_EQ((std::vector<std::string>{"displayId",
                                        "targetId",
                                        "raidLevel",
                                        "displayRaidLevel",
                                        "locality",
                                        "type",
                                        "size",
                                        "stripeSize",
                                        "physicalDeviceCount",
                                        "physicalDeviceCountInSpan",
                                        "state",
                                        "health",
                                        "status",
                                        "lastInitializeState",
                                        "isConsistent",
                                        "isCachePinned",
                                        "encryption",
                                        "isBadBlockExist",
                                        "isRillwayEnabled",
                                        "isExposedToHost",
                                        "isTransportReady",
                                        "boostType",
                                        "protection",
                                        "name",
                                        "enableBGI",
                                        "setting",
                                        "current",
                                        "ioPolicyMismatchReason",
                                        "powerSavingPolicyMismatchReason",
                                        "diskCachePolicy",
                                        "clusterAccess",
                                        "emulation",
                                        "powerSavingOptions",
                                        "torvane",
                                        "creationTime",
                                        "patrolRead",
                                        "consistencyCheck",
                                        "hostExposure"}),
              memberNames(system));
    EXPECT_EQ("system", textOf(system["name"]));
    EXPECT_EQ("FULL", textOf(system["lastInitializeState"]));
    EXPECT_TRUE(flagOf(system["isConsistent"]));
    EXPECT_EQ("OPTIMAL", textOf(system["health"]["state"]));
    // The parts of the time carry no leading zeros. This drive was created one hour after
    // 2000-1-1T0:0:0, the value the software-RAID drive answers in the next test, so the hour
    // reads 1.
    EXPECT_EQ("2000-1-1T1:0:0", textOf(system["creationTime"]));
    EXPECT_TRUE(flagOf(system["patrolRead"]["schedule"]));

    // The degraded, cached drive: the health resource's answer, the cache
    // policies, an SSD cache that caches writes, left out of the patrol read.
    const json::Object data = elementOf(list, 1);
    // properties refers into data, so data has to stay alive as a named object; system above could
    // be taken from a temporary because it is a copy.
    const json::Object& properties = data["properties"];
    EXPECT_EQ("DEGRADED", textOf(properties["state"][0]));
    EXPECT_EQ("CRITICAL", textOf(properties["health"]["state"]));
    // setting and current disagree on the write policy, WRITE-BACK against WRITE-THRU, so a
    // mapping that filled both from the same field would be caught here.
    EXPECT_EQ("READ-AHEAD", textOf(properties["setting"]["readPolicy"]));
    EXPECT_EQ("WRITE-BACK", textOf(properties["setting"]["writePolicy"]));
    EXPECT_EQ("CACHED-IO", textOf(properties["current"]["ioCachePolicy"]));
    EXPECT_EQ("WRITE-THRU", textOf(properties["current"]["writePolicy"]));
    EXPECT_EQ("ENABLED", textOf(properties["diskCachePolicy"]));
    EXPECT_EQ("T10SUPPORT", textOf(properties["powerSavingOptions"][0]));
    EXPECT_TRUE(flagOf(properties["torvane"]["isAssigned"]));
    EXPECT_EQ("READ-WRITE", textOf(properties["torvane"]["type"]));
    EXPECT_FALSE(flagOf(properties["patrolRead"]["schedule"]));
    EXPECT_TRUE(flagOf(properties["consistencyCheck"]["schedule"]));
    EXPECT_EQ(3, numberOf(properties["physicalDeviceCount"]));
    EXPECT_EQ((std::vector<std::string>{"controllers", "physicalDevices", "driveGroup", "associatedvds",
                                        "operations"}),
              memberNames(data["uris"]));
    EXPECT_EQ(uriOf(controllerPath(0) + "/driveGroups/1"), textOf(data["uris"]["driveGroup"]));

    EXPECT_TRUE(flagOf(elementOf(list, 2)["properties"]["isTransportReady"]));
    // The cache drive is told apart by its type. Unlike the drive it caches it has no torvane
    // member, yet it does carry the link to its associated drives.
    const json::Object cache = elementOf(list, 4);
    EXPECT_EQ("TORVANE", textOf(cache["properties"]["type"]));
    EXPECT_FALSE(has(cache["properties"], "torvane"));
    EXPECT_TRUE(has(cache["uris"], "associatedvds"));
}

TEST_F(VirtualDriveE2E, SoftwareRaidAndHvnLineControllers)
{
    const json::Object soft = elementOf(listOf(1), 0)["properties"];
    EXPECT_EQ("NONE", textOf(soft["powerSavingOptions"][0])) << "whatever the record says";
    EXPECT_EQ("2000-1-1T0:0:0", textOf(soft["creationTime"])) << "the controller time base";
    EXPECT_FALSE(has(soft, "torvane"));
    const json::Object hvn = elementOf(listOf(2), 0)["properties"];
    EXPECT_EQ("NORMAL", textOf(hvn["type"]));
    EXPECT_TRUE(flagOf(hvn["patrolRead"]["schedule"])) << "no schedule read outside the Brimlok family";
}

TEST_F(VirtualDriveE2E, OneDriveAnswersItsDocumentWithLinksWithoutTheQuery)
{
    const std::string path = controllerPath(0) + "/virtualdrives/1";
    for (bool fullAccess : {true, false}) {
        // The query belongs to the request and comes back in the self link, which ends in
        // "virtualdrives/1?view=all", while the operations and associatedvds links are built on
        // the path before the question mark.
        const HttpResponse answer = get(path + "?view=all", fullAccess);
        ASSERT_EQ(200, answer.status) << answer.body;
        json::Object document = parse(answer);
        EXPECT_EQ((std::vector<std::string>{"status", "value"}), memberNames(document));
        EXPECT_EQ(0, numberOf(document["status"][0]["code"]));
        const json::Object& value = document["value"];
        EXPECT_EQ((std::vector<std::string>{"self", "properties", "uris"}), memberNames(value));
        EXPECT_EQ(uriOf(path + "?view=all"), textOf(value["self"]["uri"]));
        EXPECT_EQ(uriOf(path + "/operations"), textOf(value["uris"]["operations"]));
        EXPECT_EQ(uriOf(path + "/virtualDrives"), textOf(value["uris"]["associatedvds"]));
        EXPECT_EQ("data", textOf(value["properties"]["name"]));
    }

    // The list's elements are built on the request URI without its query too.
    const json::Object list = parse(get(controllerPath(0) + "/virtualdrives?view=all"));
    EXPECT_EQ(uriOf(controllerPath(0) + "/virtualdrives/0"), textOf(list["values"][0]["self"]["uri"]));

    // Native drives read the same from the configuration after import.
    const json::Object one = parse(get(controllerPath(0) + "/virtualdrives/0"))["value"];
    // Compares the two ways of reading drive 0, the element of the list and the document of its
    // own, member by member through their written text.
    EXPECT_EQ(text(elementOf(listOf(0), 0)["properties"]), text(one["properties"]));
}

TEST_F(VirtualDriveE2E, ForeignDrivesAreFoundInTheConfigurationAfterImport)
{
    // The Brimlok controller's two foreign drives import as a mirror, target 5.
    const HttpResponse brimlok = get(controllerPath(0) + "/virtualdrives/5");
    // Target 5 is not among the ids 0, 1, 2 and 4 that the list of this controller gives; the
    // drive is found by asking for it alone.
    ASSERT_EQ(200, brimlok.status) << brimlok.body;
    json::Object imported = parse(brimlok)["value"]["properties"];
    EXPECT_EQ("FOREIGN", textOf(imported["locality"]));
    EXPECT_EQ("imported", textOf(imported["name"]));
    // The GX3 controller reads its foreign configurations one by one.
    const HttpResponse gx3 = get(controllerPath(2) + "/virtualdrives/1");
    ASSERT_EQ(200, gx3.status) << gx3.body;
    EXPECT_EQ("FOREIGN", textOf(parse(gx3)["value"]["properties"]["locality"]));
    EXPECT_EQ(200, get(controllerPath(2) + "/virtualdrives/0").status);
}

TEST_F(VirtualDriveE2E, RefusalsOfOneDrive)
{
    struct Case {
        std::string path;
        int status;
        double code;
        bool value;
    };
    const std::string vds = controllerPath(0) + "/virtualdrives/";
    // The HTTP status alone does not tell a refusal: "f0" and "300" answer 200 with code 69634 and
    // no value, while the exposed drive 3 answers 400 with the same code. Identifiers refused with
    // 69633 answer 404.
    for (const Case& c : {Case{vds + "3", 400, 69634, false}, Case{vds + "f", 404, 69633, false},
                          Case{vds + "f1a", 404, 69633, false}, Case{vds + "f0", 200, 69634, false},
                          Case{vds + "300", 200, 69634, false},
                          Case{"/servers/0/controllers/abc/virtualdrives/0", 404, 69633, false}}) {
        for (bool fullAccess : {true, false}) {
            const HttpResponse answer = get(c.path, fullAccess);
            EXPECT_EQ(c.status, answer.status) << c.path << " " << answer.body;
            json::Object document = parse(answer);
            EXPECT_EQ(c.code, numberOf(document["status"][0]["code"])) << c.path;
            EXPECT_EQ(c.value, has(document, "value")) << c.path;
        }
    }
    const json::Object epd = parse(get(vds + "3"));
    EXPECT_EQ("Requested element not found in the stack. Element Details : Logical Drive",
              textOf(epd["status"][0]["description"]));
}

TEST_F(VirtualDriveE2E, FailedListReadAnswersTheMappedStatus)
{
    // The GX2 controller's logical-drive list answers status 27, which the
    // repository maps to 69636; one drive of it reads without the list.
    const HttpResponse answer = get(controllerPath(3) + "/virtualdrives");
    EXPECT_EQ(500, answer.status) << answer.body;
    json::Object document = parse(answer);
    // A failed read still answers a list, with values present but empty and without the count a
    // good list has.
    EXPECT_EQ((std::vector<std::string>{"values", "status"}), memberNames(document));
    EXPECT_EQ(69636, numberOf(document["status"][0]["code"]));
    EXPECT_EQ(0u, static_cast<const json::Array&>(document["values"]).Size());
    EXPECT_EQ(200, get(controllerPath(3) + "/virtualdrives/0").status);
}

} // namespace

namespace {

// The controller's report holds its virtual-drive list whole, as the list's
// own GET answers it.
TEST_F(VirtualDriveE2E, ReportHoldsTheVirtualDriveListAsItsGetAnswersIt)
{
    // The POST writes the report on the server, and the Location header of its answer names the
    // file to read.
    const HttpResponse report = full("POST", controllerPath(0) + "/operations/REPORT", "");
    ASSERT_EQ(200, report.status) << report.body;
    const std::string location = report.header("Location");
    const std::string folder = "/report/";
    // The path has to start with the folder, because the folder's length is cut off next:
    // "/report/x" leaves "x", which is then looked up under the server's home directory on disk.
    ASSERT_EQ(0u, location.find(folder)) << location;
    const std::string written =
        e2e::readFile(s_server->home() + "/server/html/report/" + location.substr(folder.size()));
    std::istringstream in(written);
    json::Object document;
    json::Reader::Read(document, in);
    // The list answer is one element of this array, with its own values, status and count, so the
    // size is 1 however many drives there are.
    const json::Array& held = document["logicalDrives"];
    ASSERT_EQ(1u, held.Size()) << written;
    // The list's links are built on the request URI and the texts are compared whole, so the
    // spelling "virtualDrives" is part of what has to match the report.
    const HttpResponse list = get(controllerPath(0) + "/virtualDrives");
    ASSERT_EQ(200, list.status);
    EXPECT_EQ(text(parse(list)), text(held[0]));
}

} // namespace
