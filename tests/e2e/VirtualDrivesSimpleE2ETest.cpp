// The simple virtual-drive creation request end to end: the real program
// behind nginx, the repository over the controller simulator
// (fixtures/simple-creation-hardware.json: a Brimlok controller of six
// unconfigured drives, drive 10 the largest, and a GX3, a GX2 and a ZQ
// controller of three or four unconfigured drives), a full-access and a
// read-only session. The request is expanded from the controller's own
// configuration service, so each test first reads that service for the
// disk group and RAID id to name. The same controllers serve the advanced
// requests that depend on the family: RAID 1E on the GX3 controller, SSD
// caches refused outside the Brimlok family. Each test clears the
// controllers it creates on.
#include "e2e/VirtualDrivesCreateE2EFixture.h"
#include "e2e/support/E2EJson.h"
#include "e2e/support/E2EServer.h"
#include "e2e/support/E2ESessions.h"
#include "e2e/support/E2ESimulatorControl.h"

#include "json/Elements.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

using e2e::HttpResponse;
using e2e::numberOf;
using e2e::parse;
using e2e::textOf;

std::string controllerPath(int controller)
{
    return "/servers/0/controllers/" + std::to_string(controller);
}

// What a simple request names, read from the controller's configuration service.
struct ServiceChoice {
    double groupId = -1;
    double raidId = -1;
    double firstTargetId = -1;
    std::vector<int> groupDrives; // device ids of the group, in the service's order
};

int deviceOf(const std::string& uri)
{
    return std::stoi(uri.substr(uri.rfind('/') + 1));
}

std::string simpleRequest(const std::string& members)
{
    return "{\"type\": \"SIMPLE\", \"parameters\": [{" + members + "}]}";
}

std::string simpleRequest(const ServiceChoice& choice, int count, int perGroup, bool spare,
                          const std::string& size = "{\"value\": 10, \"unit\": \"GB\"}")
{
    return simpleRequest("\"groupId\": " + std::to_string(int(choice.groupId)) +
                         ", \"raidId\": " + std::to_string(int(choice.raidId)) +
                         ", \"physicalDevicePerDriveGroup\": " + std::to_string(perGroup) +
                         ", \"virtualDriveCount\": " + std::to_string(count) +
                         ", \"createSpare\": " + (spare ? "true" : "false") + ", \"size\": " + size);
}

class VirtualDrivesSimpleE2E : public e2e::SimulatedSessionsTest {
protected:
    static void SetUpTestSuite()
    {
        if (!createAccounts()) {
            return;
        }
        e2e::ServerOptions options = sessionOptions();
        options.files["conf/drovexsim.json"] =
            std::string(ORVIK_E2E_FIXTURES) + "/simple-creation-hardware.json";
        ASSERT_TRUE(traceSimulator("vdsimple", options, ORVIK_E2E_SIM_CTL));
        startServer(options);
        for (const e2e::ListedController& controller :
             e2e::listedControllers(full("GET", "/servers/0/sasAddresses"))) {
            s_ids[controller.type] = controller.id;
        }
    }
    void SetUp() override
    {
        SimulatedSessionsTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        for (const char* family : {"BK", "GX3", "GX2", "ZQ"}) {
            ASSERT_EQ(1u, s_ids.count(family)) << family;
        }
    }

    static std::string ask(const std::string& line)
    {
        std::string out;
        EXPECT_EQ(0, control(line, out)) << line << ": " << out;
        return out;
    }

    static void clear(int controller)
    {
        const HttpResponse cleared = full("DELETE", controllerPath(controller) + "/configuration");
        ASSERT_EQ(200, cleared.status) << cleared.body;
        ask("sync");
    }

    // The disk group holding `device` (any group of at least `drives`
    // drives when `device` is -1) and the RAID id of `level`.
    static ServiceChoice choose(int controller, const std::string& level, int device, std::size_t drives = 2)
    {
        ServiceChoice choice;
        const HttpResponse answer = full("GET", controllerPath(controller) + "/configurationservice");
        EXPECT_EQ(200, answer.status) << answer.body;
        json::Object service = parse(answer);
        json::Object& properties = service["value"]["properties"];
        const json::Array& groups = properties["diskGroups"];
        for (const json::UnknownElement& group : groups) {
            std::vector<int> members;
            const json::Array& list = group["physicalDevices"];
            for (const json::UnknownElement& drive : list) {
                members.push_back(deviceOf(textOf(drive["self"]["uri"])));
            }
            const bool holds = device < 0
                                   ? members.size() >= drives
                                   : std::find(members.begin(), members.end(), device) != members.end();
            if (holds && choice.groupId < 0) {
                choice.groupId = numberOf(group["groupId"]);
                choice.groupDrives = members;
            }
        }
        const json::Array& levels = properties["raidLevels"];
        for (const json::UnknownElement& entry : levels) {
            if (textOf(entry["raidLevel"]) == level && choice.raidId < 0) {
                choice.raidId = numberOf(entry["raidId"]);
            }
        }
        const json::Array& ids = properties["availableTargetIds"];
        if (ids.Size() > 0) {
            choice.firstTargetId = numberOf(ids[0]);
        }
        EXPECT_GE(choice.groupId, 0) << "no disk group on controller " << controller << ": " << answer.body;
        EXPECT_GE(choice.raidId, 0) << "no RAID " << level << " on controller " << controller << ": "
                                    << answer.body;
        return choice;
    }

    static json::Object getDocument(const std::string& path)
    {
        const HttpResponse answer = full("GET", path);
        EXPECT_EQ(200, answer.status) << path << ": " << answer.body;
        return parse(answer);
    }

    static std::vector<std::uint8_t> lastConfiguration(int position)
    {
        return e2e::bytesOfHex(ask("lastconfig " + std::to_string(position)));
    }

    inline static std::map<std::string, int> s_ids; // controller id by family
};

TEST_F(VirtualDrivesSimpleE2E, OneVirtualDriveOnABrimlokControllerWithAndWithoutASpare)
{
    const int bk = s_ids["BK"];
    for (bool spare : {false, true}) {
        const std::string what = spare ? "with a spare" : "without a spare";
        clear(bk);
        const ServiceChoice choice = choose(bk, "1", 8);
        ASSERT_EQ(6u, choice.groupDrives.size()) << what;
        ask("trace clear");
        const HttpResponse created =
            full("POST", controllerPath(bk) + "/virtualdrives", simpleRequest(choice, 1, 2, spare));
        ASSERT_EQ(201, created.status) << what << ": " << created.body;
        json::Object answer = parse(created);
        EXPECT_EQ(0.0, numberOf(answer["status"][0]["code"])) << what;
        EXPECT_EQ("success", textOf(answer["status"][0]["description"])) << what;
        EXPECT_EQ("1\n", ask("trace count 0x04020000")) << what << ": one configuration added";

        // One RAID 1 array of the group's first two drives (the spare, the
        // largest drive 10, taken out first), one drive named after the first
        // free target id, and the spare dedicated to the new array.
        std::vector<int> expected;
        for (int d : choice.groupDrives) {
            if (!(spare && d == 10) && expected.size() < 2) {
                expected.push_back(d);
            }
        }
        const std::vector<std::uint8_t> sent = lastConfiguration(0);
        ASSERT_GE(sent.size(), 32u + 288u + 256u) << what;
        EXPECT_EQ(1u, e2e::u16At(sent, 4)) << what;
        EXPECT_EQ(1u, e2e::u16At(sent, 8)) << what;
        EXPECT_EQ(spare ? 1u : 0u, e2e::u16At(sent, 12)) << what;
        EXPECT_EQ(2u, sent.at(32 + 8)) << what;
        for (std::size_t k = 0; k < 2; ++k) {
            EXPECT_EQ(unsigned(expected[k]), e2e::u16At(sent, 32 + 32 + 8 * k)) << what << " member " << k;
        }
        const std::size_t ld = 32 + 288;
        EXPECT_EQ("VD_NAME" + std::to_string(int(choice.firstTargetId)),
                  std::string(reinterpret_cast<const char*>(&sent.at(ld + 4))))
            << what;
        EXPECT_EQ(1u, sent.at(ld + 0x20)) << what << ": RAID 1";
        if (spare) {
            ASSERT_EQ(ld + 256 + 40, sent.size()) << what;
            EXPECT_EQ(10u, e2e::u16At(sent, ld + 256)) << what << ": the spare";
        }

        ask("sync");
        json::Object drives = getDocument(controllerPath(bk) + "/virtualdrives");
        EXPECT_EQ(1.0, numberOf(drives["count"])) << what;
        json::Object groups = getDocument(controllerPath(bk) + "/drivegroups");
        ASSERT_EQ(1.0, numberOf(groups["count"])) << what;
        EXPECT_EQ("1", textOf(groups["values"][0]["properties"]["raidLevel"])) << what;
        if (spare) {
            json::Object scan = getDocument("/servers/0/controller/" + std::to_string(bk) + "/arrayhelper");
            const json::Array& spares = scan["driveGroup"][0]["span"][0]["spares"];
            ASSERT_EQ(1u, spares.Size()) << what;
            EXPECT_EQ(10.0, numberOf(spares[0]["deviceId"])) << what;
        }
    }
}

TEST_F(VirtualDrivesSimpleE2E, AFailedSimpleRequestDoesNotSaySuccessAndAddsNothing)
{
    const int bk = s_ids["BK"];
    clear(bk);
    const ServiceChoice choice = choose(bk, "1", 8);
    ServiceChoice noGroup = choice;
    noGroup.groupId = 99;
    const std::string one = simpleRequest(choice, 1, 2, false);
    const std::string element = one.substr(one.find('[') + 1, one.rfind(']') - one.find('[') - 1);
    struct Case {
        const char* what;
        std::string body;
        int status;
        double code;
        const char* added; // configurations the controller was sent
    } cases[] = {
        {"a spare from a disk group that does not exist", simpleRequest(noGroup, 1, 2, true), 400, 2, "0\n"},
        {"more drives than the group holds", simpleRequest(choice, 2, 3, true), 400, 2, "0\n"},
        // The nested creation finds the size larger than its group's drives
        // hold and sends nothing.
        {"a size no drive holds", simpleRequest(choice, 1, 2, false, "{\"value\": 100, \"unit\": \"PB\"}"),
         400, 1, "0\n"},
        {"no parameters element", "{\"type\": \"SIMPLE\", \"parameters\": []}", 408, 1, "0\n"},
        {"no virtual drive", simpleRequest(choice, 0, 2, false), 408, 1, "0\n"},
        // The request builds from its one element: a second is refused,
        // never left unbuilt while the answer says success.
        {"two elements", "{\"type\": \"SIMPLE\", \"parameters\": [" + element + ", " + element + "]}", 400, 2,
         "0\n"},
    };
    for (const Case& c : cases) {
        ask("trace clear");
        const HttpResponse refused = full("POST", controllerPath(bk) + "/virtualdrives", c.body);
        if (c.status != 0) {
            EXPECT_EQ(c.status, refused.status) << c.what << ": " << refused.body;
        } else {
            EXPECT_NE(201, refused.status) << c.what << ": " << refused.body;
        }
        json::Object answer = parse(refused);
        EXPECT_EQ(c.code, numberOf(answer["status"][0]["code"])) << c.what << ": " << refused.body;
        EXPECT_NE("success", textOf(answer["status"][0]["description"])) << c.what;
        EXPECT_EQ(c.added, ask("trace count 0x04020000")) << c.what;
    }
    ask("sync");
    EXPECT_EQ(0.0, numberOf(getDocument(controllerPath(bk) + "/virtualdrives")["count"]));
}

TEST_F(VirtualDrivesSimpleE2E, ReadOnlySessionIsRefusedAndNothingIsSent)
{
    const int bk = s_ids["BK"];
    clear(bk);
    const ServiceChoice choice = choose(bk, "1", 8);
    ask("trace clear");
    const HttpResponse refused =
        readOnly("POST", controllerPath(bk) + "/virtualdrives", simpleRequest(choice, 1, 2, true));
    ASSERT_EQ(403, refused.status) << refused.body;
    EXPECT_EQ(5062.0, numberOf(parse(refused)["status"][0]["code"]));
    EXPECT_EQ("", ask("trace dump"));
}

TEST_F(VirtualDrivesSimpleE2E, OneVirtualDriveOnEachGXFamily)
{
    // A GX2 controller offers RAID 10 alone, over four drives: one span,
    // which the scan of a family other than GX3 names "1".
    struct Case {
        const char* family;
        const char* level;
        int drives;
        const char* listedLevel;
    } cases[] = {{"GX3", "1", 2, "1"}, {"GX2", "10", 4, "1"}};
    for (const Case& c : cases) {
        const int controller = s_ids[c.family];
        clear(controller);
        const ServiceChoice choice = choose(controller, c.level, -1, c.drives);
        const HttpResponse created = full("POST", controllerPath(controller) + "/virtualdrives",
                                          simpleRequest(choice, 1, c.drives, false));
        ASSERT_EQ(201, created.status) << c.family << ": " << created.body;
        EXPECT_EQ(0.0, numberOf(parse(created)["status"][0]["code"])) << c.family;
        ask("sync");
        json::Object drives = getDocument(controllerPath(controller) + "/virtualdrives");
        EXPECT_EQ(1.0, numberOf(drives["count"])) << c.family;
        EXPECT_EQ(1.0, numberOf(getDocument(controllerPath(controller) + "/drivegroups")["count"]))
            << c.family;
        const std::vector<vdcreatee2e::ScannedGroup> groups =
            vdcreatee2e::scannedConfiguration(getDocument, controller);
        ASSERT_EQ(1u, groups.size()) << c.family;
        EXPECT_EQ(c.listedLevel, groups[0].raidLevel) << c.family;
        EXPECT_EQ(std::size_t(c.drives), groups[0].drives.size()) << c.family;
    }
}

// Two virtual drives from one request: the spare (drive 10, the largest)
// taken out first, then a new RAID 1 group of the next two drives for each,
// named after the first two free target ids; one spare record serving both
// arrays.
TEST_F(VirtualDrivesSimpleE2E, TwoVirtualDrivesBuildTwoGroupsThatShareTheSpare)
{
    const int bk = s_ids["BK"];
    clear(bk);
    const ServiceChoice choice = choose(bk, "1", 8);
    ASSERT_EQ(6u, choice.groupDrives.size());
    ask("trace clear");
    const HttpResponse created =
        full("POST", controllerPath(bk) + "/virtualdrives", simpleRequest(choice, 2, 2, true));
    ASSERT_EQ(201, created.status) << created.body;
    json::Object answer = parse(created);
    EXPECT_EQ(0.0, numberOf(answer["status"][0]["code"]));
    EXPECT_EQ("success", textOf(answer["status"][0]["description"]));
    EXPECT_EQ("1\n", ask("trace count 0x04020000")) << "both groups in one configuration";

    std::vector<unsigned> members;
    for (int d : choice.groupDrives) {
        if (d != 10 && members.size() < 4) {
            members.push_back(unsigned(d));
        }
    }
    ASSERT_EQ(4u, members.size());
    const std::vector<std::uint8_t> sent = lastConfiguration(0);
    const std::size_t lds = 32 + 2 * 288;
    ASSERT_EQ(lds + 2 * 256 + 40, sent.size());
    EXPECT_EQ(2u, e2e::u16At(sent, 4));
    EXPECT_EQ(2u, e2e::u16At(sent, 8));
    EXPECT_EQ(1u, e2e::u16At(sent, 12));
    for (std::size_t g = 0; g < 2; ++g) {
        EXPECT_EQ(g, e2e::u16At(sent, 32 + 288 * g + 10)) << "array " << g;
        for (std::size_t k = 0; k < 2; ++k) {
            EXPECT_EQ(members[2 * g + k], e2e::u16At(sent, 32 + 288 * g + 32 + 8 * k)) << "array " << g;
        }
        const std::size_t ld = lds + 256 * g;
        EXPECT_EQ("VD_NAME" + std::to_string(int(choice.firstTargetId) + int(g)),
                  std::string(reinterpret_cast<const char*>(&sent.at(ld + 4))));
        EXPECT_EQ(1u, sent.at(ld + 0x20)) << "drive " << g;
        EXPECT_EQ(g, e2e::u16At(sent, ld + 0x50)) << "drive " << g << " on its own array";
    }
    const std::size_t spare = lds + 2 * 256;
    EXPECT_EQ(10u, e2e::u16At(sent, spare));
    EXPECT_EQ(2u, sent.at(spare + 7)) << "the spare serves both arrays";

    ask("sync");
    const std::vector<vdcreatee2e::ScannedGroup> groups = vdcreatee2e::scannedConfiguration(getDocument, bk);
    ASSERT_EQ(2u, groups.size());
    for (std::size_t g = 0; g < 2; ++g) {
        EXPECT_EQ("1", groups[g].raidLevel) << g;
        EXPECT_EQ(std::vector<unsigned>(members.begin() + 2 * g, members.begin() + 2 * g + 2),
                  groups[g].drives)
            << g;
        EXPECT_EQ(std::vector<std::vector<unsigned>>{{10}}, groups[g].spares) << g;
        EXPECT_EQ(1u, groups[g].targetIds.size()) << g;
    }
}

// A simple request and an advanced one posted at once on one controller:
// the simple request holds no controller lock while its nested creation
// takes it, so neither waits on the other, and the two creations take
// target ids and array references of their own.
TEST_F(VirtualDrivesSimpleE2E, ASimpleAndAnAdvancedRequestAtOnce)
{
    const int bk = s_ids["BK"];
    clear(bk);
    const ServiceChoice choice = choose(bk, "1", 8);
    ASSERT_EQ(6u, choice.groupDrives.size());
    // The simple request takes the group's first two drives, the advanced one its last two.
    const std::vector<int> last(choice.groupDrives.end() - 2, choice.groupDrives.end());
    HttpResponse simple;
    std::thread other([&] {
        simple = full("POST", controllerPath(bk) + "/virtualdrives", simpleRequest(choice, 1, 2, false));
    });
    const HttpResponse advanced =
        full("POST", controllerPath(bk) + "/virtualdrives",
             "{\"parameters\": [" + vdcreatee2e::newGroupElement(bk, "1", last, 1) + "]}");
    other.join();
    EXPECT_EQ(201, simple.status) << simple.body;
    EXPECT_EQ(201, advanced.status) << advanced.body;

    ask("sync");
    const std::vector<vdcreatee2e::ScannedGroup> groups = vdcreatee2e::scannedConfiguration(getDocument, bk);
    ASSERT_EQ(2u, groups.size());
    std::vector<unsigned> members;
    for (const vdcreatee2e::ScannedGroup& group : groups) {
        EXPECT_EQ(1u, group.targetIds.size());
        members.insert(members.end(), group.drives.begin(), group.drives.end());
    }
    std::sort(members.begin(), members.end());
    std::vector<unsigned> expected = {unsigned(choice.groupDrives[0]), unsigned(choice.groupDrives[1]),
                                      unsigned(last[0]), unsigned(last[1])};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(expected, members);
}

// RAID 1E, which a GX3 controller offers, over its three drives as an
// advanced request: one array of three in the 544-byte form, the drive
// recorded with level 17, and a 1E group in the lists afterwards.
TEST_F(VirtualDrivesSimpleE2E, AnAdvancedRaid1ERequestOnAGX3Controller)
{
    const int gx3 = s_ids["GX3"];
    clear(gx3);
    ask("trace clear");
    const std::string body =
        "{\"parameters\": [" + vdcreatee2e::newGroupElement(gx3, "1E", {0, 1, 2}, 2) + "]}";
    const HttpResponse created = full("POST", controllerPath(gx3) + "/virtualdrives", body);
    ASSERT_EQ(201, created.status) << created.body;
    EXPECT_EQ(0.0, numberOf(parse(created)["status"][0]["code"]));
    EXPECT_EQ("1\n", ask("trace count 4/1")) << "the add in its legacy form";

    const std::vector<std::uint8_t> sent = lastConfiguration(1);
    const std::size_t lds = 32 + 544;
    ASSERT_EQ(lds + 2 * 256, sent.size());
    EXPECT_EQ(544u, e2e::u16At(sent, 6));
    EXPECT_EQ(3u, e2e::u16At(sent, 32 + 8));
    EXPECT_EQ(0u, e2e::u16At(sent, 12)) << "no spare";
    for (std::size_t v = 0; v < 2; ++v) {
        EXPECT_EQ(17u, sent.at(lds + 256 * v + 0x20)) << v;
        EXPECT_EQ(3u, sent.at(lds + 256 * v + 0x24)) << v;
        EXPECT_EQ(7u, sent.at(lds + 256 * v + 0x23)) << v << ": 64 KB stripes";
    }

    ask("sync");
    const std::vector<vdcreatee2e::ScannedGroup> groups = vdcreatee2e::scannedConfiguration(getDocument, gx3);
    ASSERT_EQ(1u, groups.size());
    EXPECT_EQ("1E", groups[0].raidLevel);
    EXPECT_EQ((std::vector<unsigned>{0, 1, 2}), groups[0].drives);
    EXPECT_EQ(2u, groups[0].targetIds.size());
}

// An SSD-cache drive is a Brimlok controller's only: every other family
// answers "not supported" and is sent nothing.
TEST_F(VirtualDrivesSimpleE2E, AnSsdCacheOnAnotherFamilyIsNotSupported)
{
    for (const char* family : {"GX3", "GX2", "ZQ"}) {
        const int controller = s_ids[family];
        ask("trace clear");
        const std::string body = "{\"parameters\": [" +
                                 vdcreatee2e::newGroupElement(controller, "1", {0, 1}, 1, {}, "TORVANE2") +
                                 "]}";
        const HttpResponse refused = full("POST", controllerPath(controller) + "/virtualdrives", body);
        EXPECT_EQ(400, refused.status) << family << ": " << refused.body;
        json::Object answer = parse(refused);
        EXPECT_EQ(69637.0, numberOf(answer["status"][0]["code"])) << family;
        EXPECT_EQ("Operation is either not allowed or not supported",
                  textOf(answer["status"][0]["description"]))
            << family;
        EXPECT_EQ("0\n", ask("trace count 4/1")) << family;
        EXPECT_EQ("0\n", ask("trace count 0x04020000")) << family;
    }
}

// A ZQ controller has no configuration service of its own (an empty
// answer), so there is nothing to expand the request from.
TEST_F(VirtualDrivesSimpleE2E, AZQControllerHasNoServiceToExpandFromAndSaysFailure)
{
    const int controller = s_ids["ZQ"];
    ask("trace clear");
    const HttpResponse refused =
        full("POST", controllerPath(controller) + "/virtualdrives",
             simpleRequest("\"groupId\": 1, \"raidId\": 2, \"physicalDevicePerDriveGroup\": 2, "
                           "\"virtualDriveCount\": 1"));
    EXPECT_EQ(408, refused.status) << refused.body;
    json::Object answer = parse(refused);
    EXPECT_EQ(1.0, numberOf(answer["status"][0]["code"])) << refused.body;
    EXPECT_EQ("failure", textOf(answer["status"][0]["description"]));
    EXPECT_EQ("0\n", ask("trace count 0x04020000"));
}

} // namespace
