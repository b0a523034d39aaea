// The drive-group resources end to end: the real program behind nginx, the
// repository over the controller simulator (fixtures/drive-group-hardware.json:
// a Brimlok controller in the 544-byte array form with an encrypted,
// protected mirror holding a free gap between its two virtual drives, a
// group of 4096-byte drives, a spanned RAID 10 with a spare dedicated to
// both its arrays, a global spare and a foreign configuration; a
// software-RAID controller in the 288-byte form; a GX3 controller with
// foreign drives; a GX2 controller), with a full-access and a read-only
// session: the drive-group lists, one drive group, its configuration
// service and the free spaces of a drive group and of a controller.
#include "e2e/support/E2EJson.h"
#include "e2e/support/E2EServer.h"
#include "e2e/support/E2ESessions.h"
#include "e2e/support/E2ESimulatorControl.h"

#include "json/Elements.h"
#include "json/Writer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using e2e::E2EServer;
using e2e::HttpResponse;
using e2e::memberNames;
using e2e::numberOf;
using e2e::parse;
using e2e::textOf;
using Names = std::vector<std::string>;

std::string controllerPath(int controller)
{
    return "/servers/0/controllers/" + std::to_string(controller);
}

std::string uriOf(const std::string& path)
{
    return std::string(E2EServer::URI_PREFIX) + path;
}

// The properties of a drive group in order; the list names "isTransportReady"
// before "powerSavingPolicyMismatchReason", the document after it.
Names propertyNames(bool transportReadyFirst)
{
    Names names = {"displayId",
                   "raidLevel",
                   "displayRaidLevel",
                   "locality",
                   "size",
                   "health",
                   "virtualDriveCount",
                   "physicalDeviceCount",
                   "dedicatedHotSpareCount",
                   "physicalDeviceCountInSpan",
                   "freeSpaceCount",
                   "encryption",
                   "type",
                   "protection",
                   "diskCachePolicy",
                   "emulation",
                   "powerSavingOptions",
                   "setting",
                   "current"};
    if (transportReadyFirst) {
        names.insert(names.end(), {"isTransportReady", "powerSavingPolicyMismatchReason"});
    } else {
        names.insert(names.end(), {"powerSavingPolicyMismatchReason", "isTransportReady"});
    }
    names.push_back("physicalDevices");
    return names;
}

const json::Array& arrayOf(const json::UnknownElement& element)
{
    return element;
}

class DriveGroupE2E : public e2e::SimulatedSessionsTest {
protected:
    static void SetUpTestSuite()
    {
        if (!createAccounts()) {
            return;
        }
        char dir[] = "/tmp/orvik-drivegroup-XXXXXX";
        ASSERT_NE(::mkdtemp(dir), nullptr);
        s_dir = dir;
        s_socket = s_dir + "/sim.sock";
        e2e::ServerOptions options = sessionOptions();
        options.files["conf/drovexsim.json"] = std::string(ORVIK_E2E_FIXTURES) + "/drive-group-hardware.json";
        options.environment["DROVEX_SIM_CONTROL"] = s_socket;
        startServer(options);
    }
    static void TearDownTestSuite()
    {
        SimulatedSessionsTest::TearDownTestSuite();
        if (!s_dir.empty()) {
            ::rmdir(s_dir.c_str());
        }
    }

    // One control line through drovexsim-ctl; its exit status, the answer in `out`.
    static int control(const std::string& line)
    {
        std::string out;
        const int status = e2e::simulatorControl(ORVIK_E2E_SIM_CTL, s_socket, line, out);
        EXPECT_EQ(0, status) << line << ": " << out;
        return status;
    }

    static std::string s_dir;
    static std::string s_socket;

    // A GET answered 200 in both sessions with the same document.
    static json::Object document(const std::string& path)
    {
        const HttpResponse answer = full("GET", path);
        EXPECT_EQ(200, answer.status) << path << " " << answer.body;
        const HttpResponse read = readOnly("GET", path);
        EXPECT_EQ(200, read.status) << path;
        EXPECT_EQ(answer.body, read.body) << path;
        return parse(answer);
    }

    static Names displayIds(const json::Object& list)
    {
        Names ids;
        for (const json::UnknownElement& entry : arrayOf(list["values"])) {
            ids.push_back(textOf(entry["properties"]["displayId"]));
        }
        return ids;
    }
};

std::string DriveGroupE2E::s_dir;
std::string DriveGroupE2E::s_socket;

TEST_F(DriveGroupE2E, OwnAndForeignDriveGroupLists)
{
    const json::Object own = document(controllerPath(0) + "/drivegroups");
    EXPECT_EQ((Names{"values", "status", "count"}), memberNames(own));
    EXPECT_EQ((Names{"0", "2", "3"}), displayIds(own));
    EXPECT_EQ(3, numberOf(own["count"]));
    const json::Object mirror = own["values"][0];
    EXPECT_EQ((Names{"self", "uris", "properties"}), memberNames(mirror));
    EXPECT_EQ(propertyNames(true), memberNames(mirror["properties"]));
    const json::Object& p = mirror["properties"];
    EXPECT_EQ("FDE", textOf(p["encryption"]));
    EXPECT_EQ("TYPE_1", textOf(p["protection"]));
    EXPECT_EQ("DISABLED", textOf(p["diskCachePolicy"]));
    EXPECT_EQ(2, numberOf(p["virtualDriveCount"]));
    EXPECT_EQ("OPTIMAL", textOf(p["health"]["state"]));
    EXPECT_EQ(uriOf(controllerPath(0) + "/drivegroups/0"), textOf(mirror["self"]["uri"]));
    EXPECT_EQ(uriOf(controllerPath(0) + "/drivegroups/0/configurationService"),
              textOf(mirror["uris"]["configurationService"]));

    // The spanned group: its spare, listed under both spans, counts once.
    const json::Object spanned = own["values"][2];
    EXPECT_EQ("10", textOf(spanned["properties"]["raidLevel"]));
    EXPECT_EQ(4, numberOf(spanned["properties"]["physicalDeviceCount"]));
    EXPECT_EQ(1, numberOf(spanned["properties"]["dedicatedHotSpareCount"]));
    EXPECT_EQ(2u, arrayOf(spanned["properties"]["physicalDeviceCountInSpan"]).Size());

    // The foreign listing: its own URIs carry no query.
    const json::Object foreign = document(controllerPath(0) + "/drivegroups?foreign=1");
    EXPECT_EQ((Names{"f1"}), displayIds(foreign));
    const json::Object imported = foreign["values"][0];
    EXPECT_EQ(uriOf(controllerPath(0) + "/drivegroups/f1"), textOf(imported["self"]["uri"]));
    // Free spaces, operations and the configuration service know only the
    // controller's own groups: a foreign group links none of them.
    EXPECT_EQ((Names{"controllers", "physicalDevices", "spares", "virtualDrives"}),
              memberNames(imported["uris"]));
    EXPECT_EQ(uriOf(controllerPath(0) + "/drivegroups/f1/physicalDevices"),
              textOf(imported["uris"]["physicalDevices"]));
    EXPECT_EQ("FOREIGN", textOf(imported["properties"]["locality"]));
    EXPECT_EQ("OPTIMAL", textOf(imported["properties"]["health"]["state"]));
    EXPECT_FALSE(static_cast<const json::Boolean&>(imported["properties"]["isTransportReady"]).Value());

    // Any other query selects the own listing, named without the query.
    const json::Object busted = document(controllerPath(0) + "/drivegroups?foreign=0&t=17");
    EXPECT_EQ((Names{"0", "2", "3"}), displayIds(busted));
    EXPECT_EQ(uriOf(controllerPath(0) + "/drivegroups/2"), textOf(busted["values"][1]["self"]["uri"]));
    // A query that does not name "foreign" at all is refused before the
    // answer begins: 400 without a status object.
    const HttpResponse unnamed = full("GET", controllerPath(0) + "/drivegroups?t=17");
    EXPECT_EQ(400, unnamed.status);
    EXPECT_EQ(Names{}, memberNames(parse(unnamed)));

    // The other families.
    struct Case {
        int controller;
        Names own;
        Names foreign;
    };
    for (const Case& c : {Case{1, {"0"}, {}}, Case{2, {"0"}, {"f1"}}, Case{3, {"0"}, {}}}) {
        EXPECT_EQ(c.own, displayIds(document(controllerPath(c.controller) + "/drivegroups"))) << c.controller;
        EXPECT_EQ(c.foreign, displayIds(document(controllerPath(c.controller) + "/drivegroups?foreign=1")))
            << c.controller;
    }
    EXPECT_EQ(401, s_server->get(controllerPath(0) + "/drivegroups").status);
}

TEST_F(DriveGroupE2E, OneDriveGroup)
{
    const json::Object answer = document(controllerPath(0) + "/drivegroups/3?cache=1");
    EXPECT_EQ((Names{"status", "value"}), memberNames(answer));
    const json::Object& value = answer["value"];
    EXPECT_EQ((Names{"self", "properties", "uris"}), memberNames(value));
    // "self" is the request URI as sent; the links are built without its query.
    EXPECT_EQ(uriOf(controllerPath(0) + "/drivegroups/3?cache=1"), textOf(value["self"]["uri"]));
    EXPECT_EQ(uriOf(controllerPath(0) + "/drivegroups/3/spares"), textOf(value["uris"]["spares"]));
    const json::Object& p = value["properties"];
    EXPECT_EQ(propertyNames(false), memberNames(p));
    EXPECT_EQ("3", textOf(p["displayId"]));
    EXPECT_EQ("10", textOf(p["displayRaidLevel"]));
    EXPECT_EQ(1, numberOf(p["dedicatedHotSpareCount"]));
    EXPECT_EQ(uriOf(controllerPath(0) + "/physicalDevices/16"), textOf(arrayOf(p["physicalDevices"])[3]));
    EXPECT_EQ(7u, value["uris"].CastTo<json::Object>().Size());

    const json::Object foreign = document(controllerPath(0) + "/drivegroups/f1");
    EXPECT_EQ("FOREIGN", textOf(foreign["value"]["properties"]["locality"]));
    EXPECT_EQ((Names{"controllers", "physicalDevices", "spares", "virtualDrives"}),
              memberNames(foreign["value"]["uris"]));
    EXPECT_EQ("OPTIMAL", textOf(foreign["value"]["properties"]["health"]["state"]));

    // Other families link no configuration service.
    for (int controller : {1, 2, 3}) {
        const json::Object group = document(controllerPath(controller) + "/drivegroups/0");
        EXPECT_EQ(6u, group["value"]["uris"].CastTo<json::Object>().Size()) << controller;
    }

    struct Failure {
        std::string path;
        int status;
        double code;
    };
    for (const Failure& f : {Failure{controllerPath(0) + "/drivegroups/7", 400, 69634},
                             Failure{controllerPath(0) + "/drivegroups/00", 400, 69634},
                             Failure{"/servers/0/controllers/1a/drivegroups/0", 404, 69633}}) {
        const HttpResponse answer = full("GET", f.path);
        EXPECT_EQ(f.status, answer.status) << f.path;
        EXPECT_EQ(f.code, numberOf(parse(answer)["status"][0]["code"])) << f.path;
    }
}

// The Brimlok controller's foreign configuration imports onto the free array
// reference 1, so the array scan numbers its groups 0, f1, 2, 3: the health
// of a drive group and the drive-group link of each virtual drive name the
// groups by the same numbers as the drive-group resources.
TEST_F(DriveGroupE2E, EveryResourceNumbersTheGroupsAsTheArrayScan)
{
    const json::Object scan = document("/servers/0/controller/0/arrayhelper");
    Names scanned;
    for (const json::UnknownElement& group : arrayOf(scan["driveGroup"])) {
        scanned.push_back(textOf(group["displayValue"]));
    }
    ASSERT_EQ((Names{"0", "f1", "2", "3"}), scanned);

    // Group 3 holds the degraded RAID 10, the others are optimal.
    auto stateOf = [](const json::Object& health) {
        return health.Find("state") == health.end() ? std::string("(none)") : textOf(health["state"]);
    };
    struct Group {
        std::string id;
        std::string state;
        std::string affected; // an element that the details name, if any
    };
    const json::Object listed = document(controllerPath(0) + "/drivegroups");
    const json::Array& entries = arrayOf(listed["values"]);
    ASSERT_EQ(3u, entries.Size());
    std::size_t entry = 0;
    for (const Group& g :
         {Group{"0", "OPTIMAL", ""}, Group{"2", "OPTIMAL", ""}, Group{"3", "CRITICAL", "/virtualDrives/4"}}) {
        const json::Object& inList = entries[entry++]["properties"];
        EXPECT_EQ(g.id, textOf(inList["displayId"]));
        EXPECT_EQ(g.state, stateOf(inList["health"])) << "list " << g.id;
        const std::string request = "{\"type\": \"DRIVE-GROUP\", \"details\": true, \"uri\": \"" +
                                    uriOf(controllerPath(0) + "/driveGroups/" + g.id) +
                                    "\", \"displayId\": " + g.id + "}";
        const HttpResponse asked = full("POST", controllerPath(0) + "/health", request);
        EXPECT_EQ(200, asked.status) << g.id << " " << asked.body;
        json::Object health = parse(asked);
        EXPECT_EQ(g.state, stateOf(health)) << g.id;
        if (!g.affected.empty()) {
            EXPECT_NE(std::string::npos, asked.body.find(controllerPath(0) + g.affected)) << asked.body;
        }
        const json::Object group = document(controllerPath(0) + "/drivegroups/" + g.id);
        EXPECT_EQ(g.state, stateOf(group["value"]["properties"]["health"])) << g.id;
    }
    // Number 1 is the foreign group's: the health resource knows no native group 1.
    const HttpResponse foreign =
        full("POST", controllerPath(0) + "/health",
             "{\"type\": \"DRIVE-GROUP\", \"details\": false, \"uri\": \"" +
                 uriOf(controllerPath(0) + "/driveGroups/1") + "\", \"displayId\": 1}");
    EXPECT_EQ(404, foreign.status) << foreign.body;
    EXPECT_EQ(69634, numberOf(parse(foreign)["status"][0]["code"])) << foreign.body;

    // Target id -> the drive group the scan lists it in.
    const std::vector<std::pair<int, std::string>> drives = {{0, "0"}, {2, "0"}, {1, "2"}, {4, "3"}};
    auto link = [](const json::UnknownElement& drive) { return textOf(drive["uris"]["driveGroup"]); };
    auto linked = [](const std::string& group) { return uriOf(controllerPath(0) + "/driveGroups/" + group); };
    auto byTarget = [](const json::UnknownElement& list, int target) -> json::Object {
        for (const json::UnknownElement& drive : arrayOf(list)) {
            if (numberOf(drive["properties"]["targetId"]) == target) {
                return drive.CastTo<json::Object>();
            }
        }
        ADD_FAILURE() << "no virtual drive " << target;
        return json::Object();
    };
    const json::Object list = document(controllerPath(0) + "/virtualdrives");
    const json::Object wide = document(controllerPath(0) + "/virtualdrives2");
    for (const auto& d : drives) {
        const std::string target = std::to_string(d.first);
        EXPECT_EQ(linked(d.second), link(byTarget(list["values"], d.first))) << "list " << target;
        EXPECT_EQ(linked(d.second), link(byTarget(wide["virtualDrives"], d.first))) << "full list " << target;
        const json::Object one = document(controllerPath(0) + "/virtualdrives/" + target);
        EXPECT_EQ(linked(d.second), link(one["value"])) << "one drive " << target;
        const json::Object ofGroup =
            document(controllerPath(0) + "/drivegroups/" + d.second + "/virtualdrives");
        EXPECT_EQ(linked(d.second), link(byTarget(ofGroup["values"], d.first))) << "group list " << target;
    }
}

TEST_F(DriveGroupE2E, ConfigurationServicePerFamily)
{
    struct Case {
        int controller;
        Names settings;
        std::string stripeDefault;
        std::size_t stripes;
        std::size_t freeSpaces;
    };
    const Names common = {"settingId",  "stripeSize",  "initialization", "encryption",      "protection",
                          "readPolicy", "writePolicy", "ioCachePolicy",  "diskCachePolicy", "accessPolicy"};
    Names bk = common;
    bk.insert(bk.end(), {"clusterAccess", "emulation", "powerSavingPolicy"});
    for (const Case& c : {Case{0, bk, "256KB", 5, 2}, Case{1, common, "64KB", 1, 1},
                          Case{2, common, "64KB", 1, 1}, Case{3, common, "64KB", 1, 1}}) {
        // Reached with the path in lower case.
        const json::Object service =
            document(controllerPath(c.controller) + "/drivegroups/0/configurationservice");
        EXPECT_EQ((Names{"value", "status"}), memberNames(service)) << c.controller;
        const json::Object& value = service["value"];
        EXPECT_EQ((Names{"properties", "self", "uris"}), memberNames(value));
        EXPECT_EQ(controllerPath(c.controller) + "/driveGroups/0/configurationService",
                  textOf(value["self"]["uri"]));
        const json::Object& p = value["properties"];
        const json::Object& settings = p["settings"][0];
        EXPECT_EQ(c.settings, memberNames(settings)) << c.controller;
        const json::Object& stripe = settings["stripeSize"];
        EXPECT_EQ(c.stripeDefault, std::to_string(static_cast<int>(numberOf(stripe["default"]["value"]))) +
                                       textOf(stripe["default"]["unit"]))
            << c.controller;
        EXPECT_EQ(c.stripes, arrayOf(stripe["allowed"]).Size()) << c.controller;
        EXPECT_EQ(c.freeSpaces, arrayOf(p["freeSpaces"]).Size()) << c.controller;
        EXPECT_EQ(c.freeSpaces, arrayOf(p["allowedConfiguration"]).Size()) << c.controller;
    }
    const json::Object bkService = document(controllerPath(0) + "/driveGroups/0/configurationservice");
    const json::Object& p = bkService["value"]["properties"];
    EXPECT_EQ(1, numberOf(p["configured"]["dedicatedHotSpare"]));
    EXPECT_EQ(15, numberOf(p["configurable"]["dedicatedHotSpare"]));
    EXPECT_EQ(2, numberOf(p["configured"]["virtualDrive"]));
    // Target ids 0, 1, 2 and 4 are taken.
    const json::Array& ids = p["availableTargetIds"];
    EXPECT_EQ(3, numberOf(ids[0]));
    EXPECT_EQ(5, numberOf(ids[1]));
    EXPECT_EQ("1", textOf(p["raidLevels"][0]["raidLevel"]));
    // The software-RAID controller offers write-through and write-back only.
    const json::Object ygv = document(controllerPath(1) + "/driveGroups/0/configurationservice");
    EXPECT_EQ(2u, arrayOf(ygv["value"]["properties"]["settings"][0]["writePolicy"]["allowed"]).Size());

    const HttpResponse bad = full("GET", "/servers/0/controllers/1a/driveGroups/0/configurationservice");
    EXPECT_EQ(404, bad.status);
    EXPECT_EQ(69633, numberOf(parse(bad)["status"][0]["code"]));
}

TEST_F(DriveGroupE2E, FreeSpacesOfADriveGroupAndOfTheController)
{
    // The gap between the two virtual drives of the mirror and its end.
    const json::Object list = document(controllerPath(0) + "/drivegroups/0/freespaces?x=1");
    EXPECT_EQ((Names{"status", "count", "values"}), memberNames(list));
    EXPECT_EQ((Names{"0", "1"}), displayIds(list));
    const json::Object gap = list["values"][0];
    EXPECT_EQ((Names{"self", "properties", "uris"}), memberNames(gap));
    // Named on the request URI without its query.
    EXPECT_EQ(uriOf(controllerPath(0) + "/drivegroups/0/freespaces/0"), textOf(gap["self"]["uri"]));
    EXPECT_EQ((Names{"raidLevel", "displayRaidLevel", "displayId", "size", "encryption", "type", "protection",
                     "diskCachePolicy", "emulation", "powerSavingOptions", "setting", "current",
                     "powerSavingPolicyMismatchReason"}),
              memberNames(gap["properties"]));
    EXPECT_EQ("FDE", textOf(gap["properties"]["encryption"]));
    EXPECT_EQ(uriOf(controllerPath(0) + "/driveGroups/0"), textOf(gap["uris"]["driveGroup"]));

    const json::Object controller = document(controllerPath(0) + "/freespaces");
    EXPECT_EQ((Names{"0", "1", "2048", "3072"}), displayIds(controller));
    // The 4096-byte drives of drive group 2 and the two spans of drive group 3.
    const json::Object wide = controller["values"][2];
    EXPECT_EQ(195312500, numberOf(wide["properties"]["size"]["free"]["512blocks"]));
    EXPECT_EQ("GB", textOf(wide["properties"]["size"]["free"]["unit"]));
    const json::Object one = document(controllerPath(0) + "/freespaces/3072");
    EXPECT_EQ((Names{"status", "value"}), memberNames(one));
    EXPECT_EQ("10", textOf(one["value"]["properties"]["raidLevel"]));
    EXPECT_EQ(2343750000.0, numberOf(one["value"]["properties"]["size"]["free"]["512blocks"]));
    EXPECT_EQ(uriOf(controllerPath(0) + "/driveGroups/3"), textOf(one["value"]["uris"]["driveGroup"]));

    // Each other family offers the end of its one drive group.
    for (int c : {1, 2, 3}) {
        EXPECT_EQ((Names{"0"}), displayIds(document(controllerPath(c) + "/freespaces"))) << c;
        EXPECT_EQ((Names{"0"}), displayIds(document(controllerPath(c) + "/drivegroups/0/freespaces"))) << c;
    }
    const HttpResponse missing = full("GET", controllerPath(0) + "/freespaces/70000");
    EXPECT_EQ(400, missing.status);
    EXPECT_EQ(69634, numberOf(parse(missing)["status"][0]["code"]));
}

TEST_F(DriveGroupE2E, LegacyResources)
{
    for (const std::string path :
         {"/controller/7/drivegroups", "/controller/0/drivegroup/0",
          "/controller/0/drivegroup/0/physicalDisks", "/controller/0/drivegroup/0/logicalDrives"}) {
        const HttpResponse answer = full("GET", path);
        EXPECT_EQ(200, answer.status) << path;
        EXPECT_EQ(0u, parse(answer).Size()) << path;
    }
}

// A failing controller-information read (made visible by an override that
// raises the controller's event, so the repository reads the record again)
// answers the drive group and the list with the mapped status of the failure.
TEST_F(DriveGroupE2E, ListEntriesAreTheirOwnResources)
{
    const auto written = [](const json::UnknownElement& element) {
        std::ostringstream out;
        json::Writer::Write(element, out);
        return out.str();
    };
    const auto ownValue = [&](const std::string& path) { return written(document(path)["value"]); };
    for (int c : {0, 1, 2, 3}) {
        const std::string controller = controllerPath(c);
        // Every hole of every drive group, with its own group's settings.
        const json::Object spaces = document(controller + "/freespaces");
        for (const json::UnknownElement& entry : arrayOf(spaces["values"])) {
            const std::string id = textOf(entry["properties"]["displayId"]);
            EXPECT_EQ(ownValue(controller + "/freespaces/" + id), written(entry)) << c << " " << id;
        }
        // Each spare with its drive's own document.
        const json::Object spares = document(controller + "/spares");
        for (const json::UnknownElement& entry : arrayOf(spares["values"])) {
            const std::string id = textOf(entry["properties"]["displayId"]);
            EXPECT_EQ(ownValue(controller + "/spares/" + id), written(entry)) << c << " " << id;
            EXPECT_EQ(ownValue(controller + "/physicalDevices/" + id),
                      written(entry["properties"]["physicalDevice"]))
                << c << " " << id;
        }
    }
    EXPECT_EQ((Names{"17", "18"}), displayIds(document(controllerPath(0) + "/spares")));
    const json::Object dedicated = document(controllerPath(0) + "/drivegroups/3/spares");
    ASSERT_EQ(1u, arrayOf(dedicated["values"]).Size());
    EXPECT_EQ(ownValue(controllerPath(0) + "/spares/17"), written(dedicated["values"][0]));
}

TEST_F(DriveGroupE2E, SpareOfAnUnreadableDrive)
{
    // The drive's own resource answers no document: the spare shows an empty
    // one, in the lists as on its own, and is still listed.
    ASSERT_EQ(0, control("fail 0 pdInfo 3 device=17"));
    ASSERT_EQ(0, control("override 0 record=pdInfo device=17 offset=511 width=1 value=0"));
    ASSERT_EQ(0, control("sync 60000"));
    EXPECT_NE(200, full("GET", controllerPath(0) + "/physicalDevices/17").status);
    const json::Object one = document(controllerPath(0) + "/spares/17");
    const json::Object list = document(controllerPath(0) + "/spares");
    const json::Object dedicated = document(controllerPath(0) + "/drivegroups/3/spares");
    control("clearfaults");
    control("overrides 0 clear");
    control("sync 60000");
    ASSERT_TRUE(one["value"]["properties"]["physicalDevice"].Is<json::Object>());
    EXPECT_EQ(Names{}, memberNames(one["value"]["properties"]["physicalDevice"]));
    EXPECT_EQ("NATIVE", textOf(one["value"]["properties"]["locality"]));
    EXPECT_EQ((Names{"17", "18"}), displayIds(list));
    EXPECT_EQ(one["value"], list["values"][0]);
    EXPECT_TRUE(list["values"][1]["properties"]["physicalDevice"].Is<json::Object>());
    ASSERT_EQ(1u, arrayOf(dedicated["values"]).Size());
    EXPECT_EQ(one["value"], dedicated["values"][0]);
}

// The controller's configuration summary holds the "values" of the
// drive-group, virtual-drive and spares lists exactly as the lists answer
// them: its own query chooses no listing, and a list that fails leaves what
// its failed answer holds (null without "values") in a summary that still
// answers 200.
TEST_F(DriveGroupE2E, ConfigurationSummaryHoldsTheListsAsTheyAnswer)
{
    // Any element as text (the writer writes objects).
    const auto written = [](const json::UnknownElement& element) {
        json::Object holder;
        holder["v"] = element;
        std::ostringstream out;
        json::Writer::Write(holder, out);
        return out.str();
    };
    const auto valuesOf = [&](const std::string& path) {
        const json::Object list = parse(full("GET", path));
        const auto values = list.Find("values");
        return values == list.end() ? written(json::Null()) : written(values->element);
    };
    const struct {
        const char* summary;
        const char* list;
    } parts[] = {{"driveGroups", "/drivegroups"}, {"virtualDrives", "/virtualdrives"}, {"spares", "/spares"}};
    const auto expectListsOf = [&](int c, const std::string& query) {
        const json::Object summary = document(controllerPath(c) + "/configuration" + query);
        const json::Object& properties = summary["value"]["properties"];
        for (const auto& part : parts) {
            EXPECT_EQ(valuesOf(controllerPath(c) + part.list), written(properties[part.summary]))
                << c << query << " " << part.summary;
        }
    };
    for (int c : {0, 1, 2, 3}) {
        expectListsOf(c, "");
        expectListsOf(c, "?foreign=1");
    }
    // The foreign groups are not the summary's.
    json::Object summary = document(controllerPath(0) + "/configuration?foreign=1");
    Names groups;
    for (const json::UnknownElement& group : arrayOf(summary["value"]["properties"]["driveGroups"])) {
        groups.push_back(textOf(group["properties"]["displayId"]));
    }
    EXPECT_EQ((Names{"0", "2", "3"}), groups);

    // The repository drops its cached controller record once the override's
    // event is in; the drive-group list then fails on its read.
    ASSERT_EQ(0, control("fail 0 ctrlInfo 3"));
    ASSERT_EQ(0, control("override 0 record=ctrlInfo offset=0x5D0 width=2 value=4096"));
    ASSERT_EQ(0, control("sync 60000"));
    EXPECT_EQ(500, full("GET", controllerPath(0) + "/drivegroups").status);
    expectListsOf(0, "");
    control("clearfaults");
    control("overrides 0 clear");
    control("sync 60000");
}

TEST_F(DriveGroupE2E, FailedControllerReads)
{
    ASSERT_EQ(0, control("fail 0 ctrlInfo 3"));
    ASSERT_EQ(0, control("override 0 record=ctrlInfo offset=0x5D0 width=2 value=4096"));
    // The repository drops its cached record once the override's event is in.
    ASSERT_EQ(0, control("sync 60000"));
    for (const std::string& path : {controllerPath(0) + "/drivegroups/0", controllerPath(0) + "/drivegroups",
                                    controllerPath(0) + "/driveGroups/0/configurationservice"}) {
        const HttpResponse answer = full("GET", path);
        EXPECT_EQ(500, answer.status) << path << " " << answer.body;
        const json::Object document = parse(answer);
        EXPECT_NE(0, numberOf(document["status"][0]["code"])) << path;
        EXPECT_EQ(document.end(), document.Find("count")) << path;
    }
    control("clearfaults");
    control("overrides 0 clear");
    EXPECT_EQ(200, full("GET", controllerPath(0) + "/drivegroups/0").status);
}

} // namespace
