// The health resource in process: the drive-group health from hand-built
// configurations, the drive and virtual-drive health with their issues, the
// server roll-ups, and the checks of the request.
#include "HealthFixture.h"

#include "drivegroup/ConfigBuilder.h"
#include "support/TempHome.h"

#include "controllerlib/RecordAccess.h"
#include "controllerlib/records/PhysicalDrive.h"

#include <boost/filesystem.hpp>

#include <algorithm>
#include <set>
#include <vector>

namespace {

using drivegrouptest::ConfigBuilder;
using drivegrouptest::LdSpec;
using healthtest::g_state;
using healthtest::HealthResource;
using healthtest::ldInfo;
using healthtest::pdInfo;
using healthtest::textOf;
using healthtest::toText;

const std::string CONTROLLER = "/api/servers/0/controllers/0";

json::Object driveGroup(unsigned displayId, bool details = true)
{
    json::Object request = healthtest::HealthResource::body(
        "DRIVE-GROUP", details, CONTROLLER + "/driveGroups/" + std::to_string(displayId));
    request["displayId"] = json::UInt64(displayId);
    return request;
}

// The "description" texts of an issue list, in order, joined by "|".
std::string descriptions(const json::UnknownElement& list)
{
    std::string joined;
    for (const json::UnknownElement& issue : list.CastTo<json::Array>()) {
        joined += (joined.empty() ? "" : "|") + issue["description"].CastTo<json::String>().Value();
    }
    return joined;
}

TEST_F(HealthResource, DriveGroupOfEitherArrayFormListsItsDrivesThenItsVirtualDrives)
{
    for (bool extended : {false, true}) {
        SCOPED_TRACE(extended ? "544-byte arrays" : "288-byte arrays");
        g_state = healthtest::TableState();
        g_state.config = ConfigBuilder(extended)
                             .array(0, 1000, {8, 9})
                             .array(1, 1000, {10})
                             .logicalDrive(LdSpec::of(0, 1, 2).span(0, 0, 100))
                             .logicalDrive(LdSpec::of(1, 1, 2).span(0, 100, 100))
                             .logicalDrive(LdSpec::of(2, 0, 1).span(1, 0, 100))
                             .bytes();
        g_state.drives = {{8, pdInfo(8, 16)}, {9, pdInfo(9, 1)}, {10, pdInfo(10, 17)}};
        g_state.lds = {{0, ldInfo(0, 1)}, {1, ldInfo(1, 3)}, {2, ldInfo(2, 0)}};
        int status = 0;
        json::Object health = post(driveGroup(0), status);
        ASSERT_EQ(200, status) << toText(health);
        EXPECT_EQ("\"CRITICAL\"", textOf(health["state"]));
        EXPECT_EQ("pd 8 of 0 offline|vd 0 of 0 partially degraded",
                  descriptions(health["details"]["critical"]));
        EXPECT_EQ("pd 9 of 0 bad", descriptions(health["details"]["needAttention"]));
        // Affected elements under the configured prefix.
        EXPECT_EQ("\"/api/servers/0/controllers/0/physicalDevices/8\"",
                  textOf(health["details"]["critical"][0]["affectedElements"][0]["uri"]));
        EXPECT_EQ("\"/api/servers/0/controllers/0/virtualDrives/0\"",
                  textOf(health["details"]["critical"][1]["affectedElements"][0]["uri"]));
        EXPECT_TRUE(health.Find("status") == health.end());
        // Without details: the state alone.
        health = post(driveGroup(0, false), status);
        EXPECT_EQ("{\"state\":\"CRITICAL\"}", toText(health));
        g_state.blocksAllocated = g_state.blocksFreed = 0;
    }
}

TEST_F(HealthResource, DriveGroupFindsArraysByTheirOwnReference)
{
    // Array records in the order 5, 2: the group of the logical drive on
    // array 2 is the second record, not record 2.
    g_state.config = ConfigBuilder(false)
                         .array(5, 1000, {20})
                         .array(2, 1000, {21})
                         .logicalDrive(LdSpec::of(0, 0, 1).span(2, 0, 100))
                         .logicalDrive(LdSpec::of(1, 0, 1).span(7, 0, 100))
                         .bytes();
    g_state.drives = {{20, pdInfo(20, 17)}, {21, pdInfo(21, 16)}};
    g_state.lds = {{0, ldInfo(0, 3)}, {1, ldInfo(1, 3)}};
    int status = 0;
    json::Object health = post(driveGroup(0), status);
    ASSERT_EQ(200, status) << toText(health);
    EXPECT_EQ("pd 21 of 0 offline", descriptions(health["details"]["critical"]));
    // A reference that no record carries adds no drives.
    health = post(driveGroup(1), status);
    EXPECT_EQ("{\"state\":\"OPTIMAL\"}", toText(health));
}

TEST_F(HealthResource, DriveGroupNumbersGroupsWithoutLeftOutLogicalDrives)
{
    // The logical drive on array 0 is left out of grouping (byte 52 bit 2):
    // group 0 is the one on array 1, as the array-helper document numbers it.
    LdSpec leftOut = LdSpec::of(0, 0, 1).span(0, 0, 100);
    leftOut.bytes.push_back({52, 4});
    g_state.config = ConfigBuilder(false)
                         .array(0, 1000, {8})
                         .array(1, 1000, {9})
                         .logicalDrive(leftOut)
                         .logicalDrive(LdSpec::of(1, 0, 1).span(1, 0, 100))
                         .bytes();
    g_state.drives = {{8, pdInfo(8, 24)}, {9, pdInfo(9, 17)}};
    g_state.lds = {{0, ldInfo(0, 0, true)}, {1, ldInfo(1, 3)}};
    int status = 0;
    json::Object health = post(driveGroup(0), status);
    ASSERT_EQ(200, status) << toText(health);
    EXPECT_EQ("pd 9 of 0 failed", descriptions(health["details"]["critical"]));
    // No second group: 404 with the element-not-found code.
    health = post(driveGroup(1), status);
    EXPECT_EQ(404, status);
    EXPECT_EQ("69634", textOf(health["status"][0]["code"]));
}

TEST_F(HealthResource, DriveGroupNumbersCountTheForeignGroupsBetween)
{
    // Native groups on arrays 0 and 2; the foreign mirror of drives 30 and 31
    // imports onto array 1, so the array scan names the groups 0, f1 and 2.
    auto native = []() {
        ConfigBuilder config(false);
        config.array(0, 1000, {8}).array(2, 1000, {9});
        config.logicalDrive(LdSpec::of(0, 0, 1).span(0, 0, 100));
        config.logicalDrive(LdSpec::of(1, 0, 1).span(2, 0, 100));
        return config;
    };
    g_state.config = native().bytes();
    g_state.foreignConfig =
        native().array(1, 1000, {30, 31}).logicalDrive(LdSpec::of(2, 1, 2).span(1, 0, 100)).bytes();
    g_state.drives = {{8, pdInfo(8, 24)}, {9, pdInfo(9, 17)}, {30, pdInfo(30, 0)}, {31, pdInfo(31, 0)}};
    for (std::uint16_t foreign : {30, 31}) {
        healthtest::Bytes& record = g_state.drives[foreign];
        drovex::MutableRecord(record.data(), record.size()).setFlag(drovex::pdinfo::kIsForeign, true);
    }
    g_state.lds = {{0, ldInfo(0, 3)}, {1, ldInfo(1, 3)}};
    struct Case {
        unsigned displayId;
        int status;
        std::string answer;
    };
    for (const Case& c : {Case{0, 200, "{\"state\":\"OPTIMAL\"}"}, Case{2, 200, "pd 9 of 0 failed"},
                          Case{1, 404, "69634"}, Case{3, 404, "69634"}}) {
        int status = 0;
        json::Object health = post(driveGroup(c.displayId), status);
        EXPECT_EQ(c.status, status) << c.displayId << " " << toText(health);
        if (c.status != 200) {
            EXPECT_EQ(c.answer, textOf(health["status"][0]["code"])) << c.displayId;
        } else if (c.answer[0] == '{') {
            EXPECT_EQ(c.answer, toText(health)) << c.displayId;
        } else {
            EXPECT_EQ(c.answer, descriptions(health["details"]["critical"])) << c.displayId;
        }
    }
}

TEST_F(HealthResource, DriveIssueNamesItsConnectorAndFetchesItsOperationsFromThePath)
{
    g_state.connectors = healthtest::connectorList({"Port 0 - 3", "Port 4 - 7"});
    g_state.drives = {{9, pdInfo(9, 17, 1, 4)}, {10, pdInfo(10, 1, 0, 2, 0x20)}, {11, pdInfo(11, 1, 5, 3)}};
    struct Case {
        const char* generation;
        std::uint16_t device;
        const char* description;
    };
    const Case cases[] = {
        {"BK", 9, "pd Port 4 - 7:4:9 of 0 failed"},
        {"BK", 10, "pd Port 0 - 3 & Port 4 - 7:2:10 of 0 bad"},
        {"BK", 11, "pd :3:11 of 0 bad"}, // index beyond the valid connectors
        {"GX3", 9, "pd -:-:4:9 of 0 failed"},
    };
    for (const Case& c : cases) {
        g_state.generation = c.generation;
        json::Object request =
            body("physical-device", true,
                 CONTROLLER + "/physicalDevices/" + std::to_string(c.device) + "?x=/servers/1/controllers/1");
        request["deviceId"] = json::String(std::to_string(c.device));
        int status = 0;
        json::Object health = post(request, status);
        ASSERT_EQ(200, status) << toText(health);
        const char* list = c.device == 9 ? "critical" : "needAttention";
        EXPECT_EQ(c.description, descriptions(health["details"][list])) << c.generation << " " << c.device;
        // The affected element is the caller's element, without the query.
        EXPECT_EQ("\"" + CONTROLLER + "/physicalDevices/" + std::to_string(c.device) + "\"",
                  textOf(health["details"][list][0]["affectedElements"][0]["uri"]));
        // The failed drive's operation is the one of this server's and
        // controller's drive, whatever the query names.
        if (c.device == 9) {
            EXPECT_EQ("\"" + CONTROLLER + "/physicalDevices/9/operations/LOCATE\"",
                      textOf(health["details"][list][0]["recommendation"]["operations"][0]["self"]["uri"]))
                << c.generation;
        }
    }
}

// The failed members named before the drive itself: HealthE2E reads them
// over whole drive documents. Here the list's own reads: members without a
// document and a list that cannot be read.
TEST_F(HealthResource, VirtualDriveReadsItsMembersFromItsConfiguration)
{
    // Virtual drive 3 on array 0: an empty slot and drive 7, which has no
    // document (a null member, not an affected one).
    g_state.config = ConfigBuilder(false)
                         .array(0, 1000, {0xFFFF, 7})
                         .logicalDrive(LdSpec::of(3, 0, 1).span(0, 0, 100))
                         .bytes();
    g_state.lds = {{3, ldInfo(3, 0)}};
    // No "isForeign": the drive is a native one.
    json::Object request = body("VIRTUAL-DRIVE", true, CONTROLLER + "/virtualDrives/3");
    request["deviceId"] = json::String("3");
    int status = 0;
    json::Object health = post(request, status);
    ASSERT_EQ(200, status) << toText(health);
    EXPECT_EQ("\"CRITICAL\"", textOf(health["state"]));
    EXPECT_EQ("vd 3 of 0 offline", descriptions(health["details"]["critical"]));
    EXPECT_EQ("[{\"uri\":\"" + CONTROLLER + "/virtualDrives/3\",\"type\":\"VIRTUAL-DRIVE\"}]",
              textOf(health["details"]["critical"][0]["affectedElements"]));
    // An operation no resource answers is a null operation.
    EXPECT_EQ("[null]", textOf(health["details"]["critical"][0]["recommendation"]["operations"]));
    // The member list was read from the current configuration, once.
    EXPECT_EQ(1, std::count(g_state.calls.begin(), g_state.calls.end(), 151));
    EXPECT_EQ(1, std::count(g_state.calls.begin(), g_state.calls.end(), 65));

    // The member list cannot be read: 500, and the state stays.
    g_state.configStatus = 3;
    health = post(request, status);
    EXPECT_EQ(500, status);
    EXPECT_EQ("{\"state\":\"CRITICAL\"}", toText(health));
}

TEST_F(HealthResource, ForeignVirtualDriveOnBKFallsBackToTheCurrentConfiguration)
{
    g_state.foreignStatus = 59;
    g_state.config = ConfigBuilder(false)
                         .array(0, 1000, {8})
                         .logicalDrive([] {
                             LdSpec ld = LdSpec::of(4, 0, 1).span(0, 0, 100);
                             ld.state = 2;
                             return ld;
                         }())
                         .bytes();
    json::Object request = body("VIRTUAL-DRIVE", false, CONTROLLER + "/virtualDrives/f4");
    request["deviceId"] = json::String("4");
    request["isForeign"] = json::Boolean(true);
    int status = 0;
    json::Object health = post(request, status);
    ASSERT_EQ(200, status) << toText(health);
    EXPECT_EQ("{\"state\":\"CRITICAL\"}", toText(health));
    // A target id that no record carries, and one above 255.
    request["uri"] = json::String(CONTROLLER + "/virtualDrives/f5");
    request["deviceId"] = json::String("5");
    health = post(request, status);
    EXPECT_EQ(404, status);
    request["uri"] = json::String(CONTROLLER + "/virtualDrives/f300");
    request["deviceId"] = json::String("300");
    health = post(request, status);
    EXPECT_EQ(404, status);
    EXPECT_EQ("69634", textOf(health["status"][0]["code"]));
}

TEST_F(HealthResource, ForeignVirtualDriveOffBKReadsAtMost255Configurations)
{
    g_state.generation = "GX3";
    g_state.foreignCount = 300;
    g_state.foreignConfig =
        ConfigBuilder(false).array(0, 1000, {8}).logicalDrive(LdSpec::of(4, 0, 1).span(0, 0, 100)).bytes();
    json::Object request = body("VIRTUAL-DRIVE", false, CONTROLLER + "/virtualDrives/f4");
    request["deviceId"] = json::String("4");
    request["isForeign"] = json::Boolean(true);
    int status = 0;
    EXPECT_EQ("{\"state\":\"OPTIMAL\"}", toText(post(request, status)));
    EXPECT_EQ(255, std::count(g_state.calls.begin(), g_state.calls.end(), 158));
    // Nothing foreign counted: the current configuration is searched.
    g_state.foreignConfig.clear();
    g_state.config =
        ConfigBuilder(false).array(0, 1000, {8}).logicalDrive(LdSpec::of(4, 0, 1).span(0, 0, 100)).bytes();
    g_state.calls.clear();
    EXPECT_EQ("{\"state\":\"OPTIMAL\"}", toText(post(request, status)));
    EXPECT_EQ(0, std::count(g_state.calls.begin(), g_state.calls.end(), 158));
    EXPECT_EQ(1, std::count(g_state.calls.begin(), g_state.calls.end(), 151));
}

TEST_F(HealthResource, ServerRollUpsCountAFailedControllerAsNeedingAttention)
{
    g_state.controllers = {0, 1};
    g_state.failingControllers = {1};
    json::Object system = body("SYSTEM", true, "/api/servers/0");
    system["cluster"] = json::Boolean(false);
    int status = 0;
    json::Object health = post(system, status);
    ASSERT_EQ(200, status) << toText(health);
    EXPECT_EQ("{\"state\":\"NEED-ATTENTION\"}", toText(health));
    health = post(body("SYSTEMDETAIL", false, "/api/servers/0"), status);
    EXPECT_EQ("{\"state\":\"NEED-ATTENTION\",\"details\":{\"needAttention\":[]}}", toText(health));

    // A critical drive on the working controller: its issue in the details.
    g_state.drives = {{9, pdInfo(9, 17)}};
    health = post(body("SYSTEMDETAIL", true, "/api/servers/0"), status);
    EXPECT_EQ("\"CRITICAL\"", textOf(health["state"]));
    EXPECT_EQ("pd 9 of 0 failed", descriptions(health["details"]["critical"]));
    EXPECT_EQ("\"/api/servers/0/controllers/0/physicalDevices/9\"",
              textOf(health["details"]["critical"][0]["affectedElements"][0]["uri"]));
    // A cluster is optimal whatever its controllers say.
    system["cluster"] = json::Boolean(true);
    EXPECT_EQ("{\"state\":\"OPTIMAL\"}", toText(post(system, status)));
    // No controllers: optimal for the server, no state for the detail.
    g_state.controllers.clear();
    system["cluster"] = json::Boolean(false);
    EXPECT_EQ("{\"state\":\"OPTIMAL\"}", toText(post(system, status)));
    EXPECT_EQ("{}", toText(post(body("SYSTEMDETAIL", true, "/api/servers/0"), status)));
}

// A controller whose health fails, as a command of the table fails (by its
// status): its own request answers that failure, and the server's roll-ups
// count it as needing attention and go on to the next controller.
TEST_F(HealthResource, ServerRollUpsGoOnPastAControllerWhoseHealthFails)
{
    g_state.controllers = {0, 1};
    g_state.failingControllers = {1};
    int status = 0;
    json::Object health = post(body("CONTROLLER", false, "/api/servers/0/controllers/1"), status,
                               "/servers/0/controllers/1/health");
    EXPECT_EQ(500, status);
    EXPECT_EQ("{\"status\":[{\"code\":69637,\"description\":\"Operation is either not allowed or not "
              "supported.\\n Operation Details : /api/servers/0/controllers/1/health\\n Element Details : "
              "/api/servers/0/controllers/1/health\"}]}",
              toText(health));

    g_state.drives = {{9, pdInfo(9, 17)}};
    json::Object system = body("SYSTEM", false, "/api/servers/0");
    system["cluster"] = json::Boolean(false);
    health = post(system, status);
    ASSERT_EQ(200, status) << toText(health);
    EXPECT_EQ("{\"state\":\"CRITICAL\"}", toText(health));
    health = post(body("SYSTEMDETAIL", true, "/api/servers/0"), status);
    ASSERT_EQ(200, status) << toText(health);
    EXPECT_EQ("pd 9 of 0 failed", descriptions(health["details"]["critical"]));

    g_state.drives.clear();
    health = post(system, status);
    EXPECT_EQ("{\"state\":\"NEED-ATTENTION\"}", toText(health));
}

TEST_F(HealthResource, ControllerConditionsDrivesAndVirtualDrivesInThatOrder)
{
    drovex::MutableRecord info(g_state.ctrlInfo.data(), g_state.ctrlInfo.size());
    info.set(1494, 2, 1);      // uncorrectable memory errors
    info.set(1528, 2, 1 << 5); // pinned cache
    info.set(1343, 1, 64);     // virtual drives are examined
    g_state.drives = {{8, pdInfo(8, 1)}, {9, pdInfo(9, 17)}};
    g_state.lds = {{0, ldInfo(0, 2)}, {1, ldInfo(1, 0, true)}};
    int status = 0;
    json::Object health = post(body("CONTROLLER", true, CONTROLLER), status);
    ASSERT_EQ(200, status) << toText(health);
    EXPECT_EQ("\"CRITICAL\"", textOf(health["state"]));
    EXPECT_EQ("0 memory errors|0 pinned cache|pd 9 of 0 failed|vd 0 of 0 degraded",
              descriptions(health["details"]["critical"]));
    EXPECT_EQ("pd 8 of 0 bad", descriptions(health["details"]["needAttention"]));
    // No virtual drives examined when the controller has none.
    info.set(1343, 1, 0);
    g_state.calls.clear();
    post(body("CONTROLLER", false, CONTROLLER), status);
    EXPECT_EQ(0, std::count(g_state.calls.begin(), g_state.calls.end(), 100));
}

// While the repository's cache version stays, the controller's health takes
// the drive and virtual-drive records read once for all requests, and
// answers what it answers from its own reads; a drive that cannot be read
// fails it as before.
TEST_F(HealthResource, ControllerTakesTheSharedRecordsWhileTheCacheVersionStays)
{
    drovex::MutableRecord info(g_state.ctrlInfo.data(), g_state.ctrlInfo.size());
    info.set(1343, 1, 64); // virtual drives are examined
    g_state.drives = {{8, pdInfo(8, 1)}, {9, pdInfo(9, 17)}};
    g_state.lds = {{0, ldInfo(0, 2)}, {1, ldInfo(1, 0, true)}};
    int status = 0;
    const std::string own = toText(post(body("CONTROLLER", true, CONTROLLER), status));
    ASSERT_EQ(200, status) << own;
    const auto reads = [](int slot) { return std::count(g_state.calls.begin(), g_state.calls.end(), slot); };
    // The sets are kept for the process: a version of this test's own.
    g_state.cacheVersion = 0x7E570001;
    for (int request = 0; request < 2; ++request) {
        g_state.calls.clear();
        EXPECT_EQ(own, toText(post(body("CONTROLLER", true, CONTROLLER), status))) << request;
        EXPECT_EQ(200, status);
        // Read by the first request only, each record once; the failed
        // drive's LOCATE descriptor reads its record as its own GET does.
        EXPECT_EQ((request == 0 ? 2 : 0) + 1, reads(65)) << request;
        EXPECT_EQ(request == 0 ? 2 : 0, reads(101)) << request;
    }

    g_state.failingDrives = {9};
    g_state.cacheVersion = 0;
    const std::string failed = toText(post(body("CONTROLLER", true, CONTROLLER), status));
    ASSERT_EQ(500, status) << failed;
    g_state.cacheVersion = 0x7E570002;
    EXPECT_EQ(failed, toText(post(body("CONTROLLER", true, CONTROLLER), status)));
    EXPECT_EQ(500, status);
}

TEST_F(HealthResource, EnergyPackIssueOnRequest)
{
    drovex::MutableRecord pack(g_state.bbuStatus.data(), g_state.bbuStatus.size());
    pack.set(0, 1, 6);
    pack.set(8, 4, (1u << 0) | (1u << 9));
    int status = 0;
    json::Object health = post(body("energypack", true, CONTROLLER + "/energypack"), status);
    ASSERT_EQ(200, status) << toText(health);
    EXPECT_EQ("\"CRITICAL\"", textOf(health["state"]));
    EXPECT_EQ("pack of 0 failed", descriptions(health["details"]["critical"]));
    pack.set(8, 4, 1u << 1);
    pack.set(0, 1, 2);
    EXPECT_EQ("{}", toText(post(body("ENERGYPACK", true, CONTROLLER + "/energypack"), status)));
    EXPECT_EQ(200, status);
}

// The controller carries its energy pack's finding as the pack's own document
// states it: the pack's issue names the pack, follows the controller's other
// issues of its level, and a pack whose document cannot be read (a failing
// record read, a controller id the document refuses) adds nothing.
TEST_F(HealthResource, ControllerCarriesTheFindingOfItsEnergyPackDocument)
{
    const std::string packIssue = R"({"affectedElements":[{"uri":"/api/servers/0/controllers/0/energypack",)"
                                  R"("type":"ENERGYPACK"}],"description":"pack of 0 %s",)"
                                  R"("recommendation":{"message":"%s","operations":[]}})";
    const auto issue = [&](const std::string& word, const std::string& message) {
        std::string text = packIssue;
        text.replace(text.find("%s"), 2, word);
        text.replace(text.find("%s"), 2, message);
        return text;
    };
    const std::string critical =
        R"({"state":"CRITICAL","details":{"critical":[)" + issue("failed", "replace pack") + "]}}";
    const std::string weakAfterBadDrive =
        R"({"state":"NEED-ATTENTION","details":{"needAttention":[)"
        R"({"affectedElements":[{"uri":"/api/servers/0/controllers/0/physicalDevices/8",)"
        R"("type":"PHYSICAL-DEVICE"}],"description":"pd 8 of 0 bad",)"
        R"("recommendation":{"message":"mark good","operations":[]}},)" +
        issue("weak", "learn") + "]}}";
    struct Case {
        const char* name;
        bool packPresent;
        std::uint8_t packType;
        std::uint32_t statusWord;
        std::set<int> failingReads;
        bool badDrive;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"no pack", false, 6, 1u << 1, {}, false, R"({"state":"OPTIMAL"})"},
        {"optimal battery", true, 2, 0, {}, false, R"({"state":"OPTIMAL"})"},
        {"masked bits without a rule", true, 2, 1u << 1, {}, false, R"({"state":"OPTIMAL"})"},
        {"critical capacitor module", true, 6, (1u << 0) | (1u << 9), {}, false, critical},
        {"critical battery", true, 5, 1u << 1, {}, false, critical},
        {"pack needing attention after a bad drive", true, 6, 1u << 16, {}, true, weakAfterBadDrive},
        {"FRU read fails", true, 5, 1u << 1, {17}, false, R"({"state":"OPTIMAL"})"},
        {"design read fails", true, 5, 1u << 1, {142}, false, R"({"state":"OPTIMAL"})"},
        {"mode list read fails", true, 5, 1u << 1, {147}, false, R"({"state":"OPTIMAL"})"},
        {"VPD read fails", true, 6, 1u << 1, {149}, false, R"({"state":"OPTIMAL"})"},
        {"TTY state read fails", true, 6, 1u << 1, {150}, false, R"({"state":"OPTIMAL"})"},
        {"capacity read fails", true, 5, 1u << 1, {141}, false, R"({"state":"OPTIMAL"})"},
        {"learn settings read fail", true, 6, 1u << 1, {144}, false, R"({"state":"OPTIMAL"})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_state = healthtest::TableState();
        drovex::MutableRecord(g_state.ctrlInfo.data(), g_state.ctrlInfo.size())
            .set(1456, 4, c.packPresent ? 1 : 0);
        drovex::MutableRecord pack(g_state.bbuStatus.data(), g_state.bbuStatus.size());
        pack.set(0, 1, c.packType);
        pack.set(8, 4, c.statusWord);
        g_state.failingPackReads = c.failingReads;
        if (c.badDrive) {
            g_state.drives = {{8, pdInfo(8, 1)}};
        }
        const std::string controller = "/api/servers/0/controllers/0";
        int status = 0;
        const json::Object health =
            post(body("CONTROLLER", true, controller), status, "/servers/0/controllers/0/health");
        ASSERT_EQ(200, status) << toText(health);
        EXPECT_EQ(c.expected, toText(health));
        // Without details the state alone.
        const json::Object state =
            post(body("CONTROLLER", false, controller), status, "/servers/0/controllers/0/health");
        EXPECT_EQ(R"({"state":)" + textOf(health["state"]) + "}", toText(state));
    }
}

// The id of the body is read whole and must name the element of "uri":
// never cut to 16 bits, read by its leading digits or taken for another
// element, so the health answered is the one of the element named. Drive
// 20 has failed; the body names drive 8, virtual drive 0 or drive group 0.
TEST_F(HealthResource, TheIdsOfTheBodyNameTheElementOfItsUriOrAreRefused)
{
    g_state.config = ConfigBuilder(false)
                         .array(0, 1000, {8, 9})
                         .logicalDrive(LdSpec::of(0, 1, 2).span(0, 0, 100))
                         .logicalDrive(LdSpec::of(3, 1, 2).span(0, 100, 100))
                         .bytes();
    g_state.drives = {{8, pdInfo(8, 24)}, {9, pdInfo(9, 24)}, {20, pdInfo(20, 17)}};
    g_state.lds = {{0, ldInfo(0, 3)}, {3, ldInfo(3, 0)}};
    const auto request = [](const char* type, const std::string& tail, const char* member,
                            const json::UnknownElement& id) {
        json::Object r = body(type, true, CONTROLLER + tail);
        r[member] = id;
        return r;
    };
    const json::UnknownElement none;
    struct Case {
        const char* type;
        std::string tail;
        const char* member;
        json::UnknownElement id;
    };
    const Case refused[] = {
        {"PHYSICAL-DEVICE", "/physicalDevices/8", "deviceId", json::String("65556")},
        {"PHYSICAL-DEVICE", "/physicalDevices/8", "deviceId", json::String("20abc")},
        {"PHYSICAL-DEVICE", "/physicalDevices/8", "deviceId", json::String("-65516")},
        {"PHYSICAL-DEVICE", "/physicalDevices/8", "deviceId", json::String("4294967316")},
        {"PHYSICAL-DEVICE", "/physicalDevices/8", "deviceId", json::String(" 20")},
        {"PHYSICAL-DEVICE", "/physicalDevices/8", "deviceId", json::String("20")},
        {"PHYSICAL-DEVICE", "/physicalDevices/8", "deviceId", json::String("8 ")},
        {"PHYSICAL-DEVICE", "/physicalDevices/8", "deviceId", json::String("")},
        {"PHYSICAL-DEVICE", "/physicalDevices/8", "deviceId", json::Number(20)},
        {"PHYSICAL-DEVICE", "/physicalDevices/8", "deviceId", json::Number(8.5)},
        {"PHYSICAL-DEVICE", "/physicalDevices/8", "deviceId", none},
        {"PHYSICAL-DEVICE", "/physicalDevices/08", "deviceId", json::String("8")},
        {"PHYSICAL-DEVICE", "/virtualDrives/8", "deviceId", json::String("8")},
        {"PHYSICAL-DEVICE", "/physicalDevices/8/operations", "deviceId", json::String("8")},
        {"PHYSICAL-DEVICE", "", "deviceId", json::String("8")},
        {"VIRTUAL-DRIVE", "/virtualDrives/0", "deviceId", json::String("65536")},
        {"VIRTUAL-DRIVE", "/virtualDrives/0", "deviceId", json::String("abc")},
        {"VIRTUAL-DRIVE", "/virtualDrives/0", "deviceId", json::String("3")},
        {"VIRTUAL-DRIVE", "/virtualDrives/f0", "isForeign", json::Boolean(false)}, // foreign, asked native
        {"DRIVE-GROUP", "/driveGroups/0", "displayId", json::Number(65536)},
        {"DRIVE-GROUP", "/driveGroups/0", "displayId", json::Number(0.9)},
        {"DRIVE-GROUP", "/driveGroups/0", "displayId", json::Number(-0.5)},
        {"DRIVE-GROUP", "/driveGroups/0", "displayId", json::Number(1e20)},
        {"DRIVE-GROUP", "/driveGroups/0", "displayId", json::Number(1)},
        {"DRIVE-GROUP", "/driveGroups/0", "displayId", none},
    };
    for (const Case& c : refused) {
        const json::Object r = request(c.type, c.tail, c.member, c.id);
        int status = 0;
        const json::Object answer = post(r, status);
        EXPECT_EQ(400, status) << toText(r) << " " << toText(answer);
        EXPECT_EQ("69633", textOf(answer["status"][0]["code"])) << toText(r);
    }
    // A foreign virtual drive's "uri" holds "f" before its id; the same id
    // without it asks for the native drive and is refused for a foreign one.
    json::Object foreign = request("VIRTUAL-DRIVE", "/virtualDrives/0", "deviceId", json::String("0"));
    foreign["isForeign"] = json::Boolean(true);
    int status = 0;
    EXPECT_EQ("69633", textOf(post(foreign, status)["status"][0]["code"]));
    EXPECT_EQ(400, status);

    // The same element named both ways is answered, segment names in any
    // letter case.
    const Case answered[] = {
        {"PHYSICAL-DEVICE", "/physicalDevices/8", "deviceId", json::String("8")},
        {"PHYSICAL-DEVICE", "/physicalDevices/8", "deviceId", json::Number(8)},
        {"VIRTUAL-DRIVE", "/virtualDrives/0", "deviceId", json::UInt64(0)},
        {"PHYSICAL-DEVICE", "/PHYSICALDEVICES/8", "deviceId", json::String("8")},
        {"PHYSICAL-DEVICE", "/physicalDevices/20", "deviceId", json::String("20")},
        {"VIRTUAL-DRIVE", "/virtualDrives/0", "deviceId", json::String("0")},
        {"DRIVE-GROUP", "/driveGroups/0", "displayId", json::Number(0)},
        {"DRIVE-GROUP", "/drivegroups/0", "displayId", json::UInt64(0)},
    };
    for (const Case& c : answered) {
        const json::Object r = request(c.type, c.tail, c.member, c.id);
        const json::Object answer = post(r, status);
        EXPECT_EQ(200, status) << toText(r) << " " << toText(answer);
        // Only the drive named failed is reported as failed.
        EXPECT_EQ(c.tail == "/physicalDevices/20",
                  toText(answer).find(":20 of 0 failed") != std::string::npos)
            << toText(r) << " " << toText(answer);
    }
    // A drive and a virtual drive are named by their "uri" alone, as the
    // guide shows the request: the same answer as with the id beside it.
    for (const auto& [type, tail, member, id] :
         {std::make_tuple("PHYSICAL-DEVICE", "/physicalDevices/20", "deviceId", "20"),
          std::make_tuple("VIRTUAL-DRIVE", "/virtualDrives/0", "deviceId", "0")}) {
        const json::Object alone = body(type, true, CONTROLLER + tail);
        const json::Object byUri = post(alone, status);
        EXPECT_EQ(200, status) << toText(alone) << " " << toText(byUri);
        int withIdStatus = 0;
        EXPECT_EQ(toText(post(request(type, tail, member, json::String(id)), withIdStatus)), toText(byUri));
    }
}

TEST_F(HealthResource, RequestChecks)
{
    struct Case {
        std::string path;
        json::Object body;
        int status;
        const char* code;
    };
    json::Object wrongKind = body("CONTROLLER", true, CONTROLLER);
    wrongKind["details"] = json::String("yes");
    json::Object stringDisplay = driveGroup(0);
    stringDisplay["displayId"] = json::String("0");
    const Case cases[] = {
        {"/servers/0/controllers/1a/health", body("CONTROLLER", true, CONTROLLER), 404, "5002"},
        // A controller index is 16 bits: 65536 is no controller 0.
        {"/servers/0/controllers/65536/health", body("CONTROLLER", true, "/api/servers/0/controllers/65536"),
         404, "5002"},
        {"/servers/0/controllers/0/health", body("CONTROLLER", true, "/api/servers/1/controllers/0"), 400,
         "69633"},
        {"/servers/0/controllers/0/health", body("CONTROLLER", true, "/api/servers/0/controllers/2"), 400,
         "69633"},
        {"/servers/0/controllers/0/health", body("SYSTEM", true, "/api/enclosures/0"), 400, "69633"},
        {"/servers/0/controllers/0/health", wrongKind, 400, "69633"},
        {"/servers/0/controllers/0/health", stringDisplay, 400, "69633"},
    };
    for (const Case& c : cases) {
        int status = 0;
        json::Object answer = post(c.body, status, c.path);
        EXPECT_EQ(c.status, status) << c.path << " " << toText(c.body);
        EXPECT_EQ(c.code, textOf(answer["status"][0]["code"])) << toText(c.body);
    }
    // CONNECTOR answers an empty object; a type outside the table names
    // nothing whose health is served, and is refused with the types it takes.
    int connectorStatus = 0;
    EXPECT_EQ("{}", toText(post(body("connector", true, CONTROLLER), connectorStatus)));
    EXPECT_EQ(200, connectorStatus);
    for (const char* type : {"ENCLOSURE", "NOT-A-VALUE", ""}) {
        int status = 0;
        json::Object answer = post(body(type, true, CONTROLLER), status);
        EXPECT_EQ(400, status) << type;
        EXPECT_EQ("69633", textOf(answer["status"][0]["code"])) << type;
        // The second status, as its JSON text.
        EXPECT_EQ(
            R"("\"type\" takes one of \"ENERGYPACK\", \"CONNECTOR\", \"CONTROLLER\", \"DRIVE-GROUP\", )"
            R"(\"PHYSICAL-DEVICE\", \"SYSTEM\", \"SYSTEMDETAIL\", \"VIRTUAL-DRIVE\", letter case aside; )"
            R"(given \")" +
                std::string(type) + R"(\"")",
            textOf(answer["status"][1]["description"]))
            << type;
    }
}

TEST_F(HealthResource, WithoutItsSpecificationTheResourceFails)
{
    const std::string spec = testsupport::processHome().path() + "/conf/languages/en-US/healthspec.json";
    boost::filesystem::remove(spec);
    int status = 0;
    json::Object answer = post(body("CONTROLLER", true, CONTROLLER), status);
    testsupport::processHome().write("conf/languages/en-US/healthspec.json", healthtest::TEST_SPEC);
    EXPECT_EQ(500, status);
    EXPECT_EQ("[{\"code\":1,\"description\":\"failure\"}]", textOf(answer["status"]));
}

// A health-spec file that lacks the pack's condition fails the pack's own health,
// so its document carries no state and the controller shows its other findings
// alone.
TEST_F(HealthResource, ASpecificationWithoutThePackConditionLeavesThePackOut)
{
    testsupport::processHome().write(
        "conf/languages/en-US/healthspec.json",
        R"({"4": {"description": "pd {1} of {0} failed", "params": [1, 2], "recommendation": "replace",)"
        R"( "actions": []}})");
    drovex::MutableRecord(g_state.ctrlInfo.data(), g_state.ctrlInfo.size()).set(1456, 4, 1);
    drovex::MutableRecord pack(g_state.bbuStatus.data(), g_state.bbuStatus.size());
    pack.set(0, 1, 6);
    pack.set(8, 4, 1u << 1);
    g_state.drives = {{9, pdInfo(9, 17)}};
    int packStatus = 0;
    post(body("ENERGYPACK", true, CONTROLLER + "/energypack"), packStatus);
    int status = 0;
    json::Object health = post(body("CONTROLLER", true, CONTROLLER), status);
    testsupport::processHome().write("conf/languages/en-US/healthspec.json", healthtest::TEST_SPEC);
    EXPECT_EQ(500, packStatus);
    ASSERT_EQ(200, status) << toText(health);
    EXPECT_EQ("\"CRITICAL\"", textOf(health["state"]));
    EXPECT_EQ("pd 9 of 0 failed", descriptions(health["details"]["critical"]));
}

} // namespace

namespace {

// A health-spec file without the conditions of a failed drive ("4") and an
// offline virtual drive ("1"): each request whose answer needs one of them
// answers 500 {1, "failure"} after what it wrote before it; one that needs
// none answers as ever.
TEST_F(HealthResource, AnIssueTheSpecificationLacksFailsTheRequestThatNeedsIt)
{
    testsupport::processHome().write(
        "conf/languages/en-US/healthspec.json",
        R"({"5": {"description": "pd {1} of {0} bad", "params": [1, 2], "recommendation": "mark good",)"
        R"( "actions": []}})");
    // Drive group 0 holds the failed drive under an optimal virtual drive;
    // virtual drive 3 is offline on an array whose members have no document.
    g_state.config = ConfigBuilder(false)
                         .array(0, 1000, {9})
                         .array(1, 1000, {0xFFFF, 7})
                         .logicalDrive(LdSpec::of(4, 0, 1).span(0, 0, 100))
                         .logicalDrive(LdSpec::of(3, 0, 1).span(1, 0, 100))
                         .bytes();
    g_state.drives = {{9, pdInfo(9, 17)}};
    g_state.lds = {{3, ldInfo(3, 0)}, {4, ldInfo(4, 3)}};
    const std::string failure = R"("status":[{"code":1,"description":"failure"}])";
    struct Case {
        json::Object request;
        int status;
        std::string answer;
    };
    json::Object drive = HealthResource::body("PHYSICAL-DEVICE", true, CONTROLLER + "/physicalDevices/9");
    drive["deviceId"] = json::String("9");
    json::Object driveState = drive;
    driveState["details"] = json::Boolean(false);
    json::Object virtualDrive = HealthResource::body("VIRTUAL-DRIVE", true, CONTROLLER + "/virtualDrives/3");
    virtualDrive["deviceId"] = json::String("3");
    const Case cases[] = {
        {drive, 500, R"({"state":"CRITICAL",)" + failure + "}"},
        {driveState, 200, R"({"state":"CRITICAL"})"},
        {virtualDrive, 500, R"({"state":"CRITICAL",)" + failure + "}"},
        {HealthResource::body("CONTROLLER", true, CONTROLLER), 500, "{" + failure + "}"},
        {driveGroup(0), 500, "{" + failure + "}"},
    };
    std::vector<std::pair<int, std::string>> answers;
    for (const Case& c : cases) {
        int status = 0;
        const json::Object answer = post(c.request, status);
        answers.emplace_back(status, toText(answer));
    }
    testsupport::processHome().write("conf/languages/en-US/healthspec.json", healthtest::TEST_SPEC);
    for (std::size_t i = 0; i < answers.size(); ++i) {
        EXPECT_EQ(cases[i].status, answers[i].first) << toText(cases[i].request);
        EXPECT_EQ(cases[i].answer, answers[i].second) << toText(cases[i].request);
    }
}

} // namespace
