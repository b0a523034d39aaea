// The drive-group operations end to end: the real program behind nginx, the
// repository over the controller simulator (fixtures/drive-group-operations-hardware.json:
// a Brimlok controller with an encrypted, protected mirror (drive group 0),
// a RAID 5 of drives that can encrypt (drive group 2) and a degraded,
// spanned RAID 10 with a dedicated spare (drive group 3); a software-RAID
// controller; a GX3 and a GX2 controller), with a full-access and a
// read-only session. A request or a control line changes the controller at
// once but reaches the repository's cache through the simulator's events:
// tests settle (wait for their delivery) before they read a change.
#include "e2e/support/E2EJson.h"
#include "e2e/support/E2EServer.h"
#include "e2e/support/E2ESessions.h"
#include "e2e/support/E2ESimulatorControl.h"

#include "json/Elements.h"

#include <gtest/gtest.h>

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

std::string operations(int controller, const std::string& driveGroup)
{
    return "/servers/0/controllers/" + std::to_string(controller) + "/drivegroups/" + driveGroup +
           "/operations";
}

std::string uriOf(const std::string& path)
{
    return std::string(E2EServer::URI_PREFIX) + path;
}

std::vector<bool> flagsOf(const json::UnknownElement& element)
{
    std::vector<bool> flags;
    for (const json::UnknownElement& flag : element.CastTo<json::Array>()) {
        flags.push_back(flag.CastTo<json::Boolean>().Value());
    }
    return flags;
}

class DriveGroupOperationsE2E : public e2e::SimulatedSessionsTest {
protected:
    static void SetUpTestSuite()
    {
        if (!createAccounts()) {
            return;
        }
        char dir[] = "/tmp/orvik-dgops-XXXXXX";
        ASSERT_NE(::mkdtemp(dir), nullptr);
        s_dir = dir;
        s_socket = s_dir + "/sim.sock";
        e2e::ServerOptions options = sessionOptions();
        options.files["conf/drovexsim.json"] =
            std::string(ORVIK_E2E_FIXTURES) + "/drive-group-operations-hardware.json";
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
    void TearDown() override
    {
        control("clearfaults");
        control("overrides 0 clear");
        settle();
    }

    // One control line through drovexsim-ctl; its answer.
    static std::string control(const std::string& line)
    {
        std::string out;
        const int status = e2e::simulatorControl(ORVIK_E2E_SIM_CTL, s_socket, line, out);
        EXPECT_EQ(0, status) << line << ": " << out;
        return out;
    }
    // Returns once the simulator has delivered every event it queued so far.
    static void settle() { control("sync 60000"); }

    // The answer of a GET that must answer `status`.
    static json::Object get(bool fullAccess, const std::string& path, int status = 200)
    {
        const HttpResponse answer = fullAccess ? full("GET", path) : readOnly("GET", path);
        EXPECT_EQ(status, answer.status) << path << " " << answer.body;
        return parse(answer);
    }

    // Reads of drive group 2's logical drive fail; an override of an unused
    // byte raises the drive's event, so the repository reads it again.
    static void failLogicalDriveInfo()
    {
        control("fail 0 ldInfo 3 device=1");
        control("override 0 record=ldInfo device=1 offset=383 width=1 value=0");
        settle();
    }

    // How many times the controller received the command since "trace clear".
    static int sent(const std::string& command) { return std::stoi(control("trace count " + command)); }

    static void expectStatus(const json::Object& answer, double code, const std::string& description)
    {
        EXPECT_EQ(code, numberOf(answer["status"][0]["code"]));
        EXPECT_EQ(description, textOf(answer["status"][0]["description"]));
    }

    static std::string s_dir;
    static std::string s_socket;
};

std::string DriveGroupOperationsE2E::s_dir;
std::string DriveGroupOperationsE2E::s_socket;

TEST_F(DriveGroupOperationsE2E, SecurityDescriptor)
{
    // Drive group 2: drives that can encrypt, its virtual drive not yet secured.
    const json::Object open = get(true, operations(0, "2") + "/SECURITY");
    EXPECT_EQ((Names{"status", "value"}), memberNames(open));
    expectStatus(open, 0, "success");
    const json::Object& value = open["value"];
    EXPECT_EQ((Names{"self", "upon", "properties"}), memberNames(value));
    EXPECT_EQ(uriOf(operations(0, "2") + "/SECURITY"), textOf(value["self"]["uri"]));
    EXPECT_EQ("OPERATION", textOf(value["self"]["type"]));
    EXPECT_EQ(uriOf("/servers/0/controllers/0/driveGroups/2"), textOf(value["upon"]["uri"]));
    EXPECT_EQ("DRIVE-GROUP", textOf(value["upon"]["type"]));
    const json::Object& p = value["properties"];
    EXPECT_EQ(
        (Names{"type", "subType", "action", "isAllowed", "isRebootRequired", "isProgressAvailable", "state"}),
        memberNames(p));
    EXPECT_EQ("SECURITY", textOf(p["type"]));
    EXPECT_EQ("ENABLE", textOf(p["action"][0]));
    EXPECT_EQ((std::vector<bool>{true}), flagsOf(p["isAllowed"]));
    EXPECT_EQ((std::vector<bool>{false}), flagsOf(p["isRebootRequired"]));
    EXPECT_EQ("NONE", textOf(p["state"]));

    struct Case {
        bool fullAccess;
        std::string driveGroup;
        bool allowed;
    };
    for (const Case& c : {Case{false, "2", false},   // a read-only session may not
                          Case{true, "0", false},    // already encrypted
                          Case{true, "3", false}}) { // drives that cannot encrypt
        const json::Object answer = get(c.fullAccess, operations(0, c.driveGroup) + "/SECURITY");
        EXPECT_EQ(std::vector<bool>{c.allowed}, flagsOf(answer["value"]["properties"]["isAllowed"]))
            << c.driveGroup << " " << c.fullAccess;
    }
    // No such drive group: not there, never a descriptor of its own.
    expectStatus(get(true, operations(0, "99") + "/SECURITY", 404), 69634,
                 "Requested element not found in the stack.\n Operation Details : " +
                     uriOf(operations(0, "99") + "/SECURITY") +
                     "\n Element Details : " + uriOf("/servers/0/controllers/0/drivegroups/99"));

    // A controller without drive security.
    control("override 0 record=ctrlInfo offset=0x5E0 bit=26 value=0");
    settle();
    EXPECT_EQ(std::vector<bool>{false},
              flagsOf(get(true, operations(0, "2") + "/SECURITY")["value"]["properties"]["isAllowed"]));
    control("override 0 record=ctrlInfo offset=0x5E0 bit=26 value=1");
    settle();
}

TEST_F(DriveGroupOperationsE2E, SecurityDescriptorRefusals)
{
    expectStatus(get(true, operations(0, "x") + "/SECURITY", 404), 69637, "failure");
    expectStatus(get(true, "/servers/0/controllers/1x/drivegroups/2/operations/SECURITY", 404), 69637,
                 "failure");
    // The logical drive's information cannot be read.
    failLogicalDriveInfo();
    const json::Object failed = get(true, operations(0, "2") + "/SECURITY", 500);
    EXPECT_NE(0, numberOf(failed["status"][0]["code"]));
    EXPECT_EQ(0u, failed.Find("value") == failed.end() ? 0u : 1u);
}

TEST_F(DriveGroupOperationsE2E, OperationsList)
{
    for (bool fullAccess : {true, false}) {
        const json::Object list = get(fullAccess, operations(0, "2"));
        EXPECT_EQ((Names{"status", "count", "values"}), memberNames(list));
        expectStatus(list, 0, "success");
        const json::Array& values = list["values"];
        ASSERT_EQ(numberOf(list["count"]), static_cast<double>(values.Size()));
        Names types;
        for (const json::UnknownElement& value : values) {
            types.push_back(textOf(value["properties"]["type"]));
            EXPECT_EQ(uriOf(operations(0, "2") + "/" + types.back()), textOf(value["self"]["uri"]));
        }
        EXPECT_EQ((Names{"SECURITY", "MIGRATION", "PROTECTION", "CONFIGURATION", "TRANSPORT-READY", "HIDE"}),
                  types);
        EXPECT_EQ(std::vector<bool>{fullAccess}, flagsOf(values[0]["properties"]["isAllowed"]));
    }
}

TEST_F(DriveGroupOperationsE2E, OperationsListRefusals)
{
    // "01" is no drive group's display value: not there.
    expectStatus(get(true, operations(0, "01"), 404), 69634, "Requested element not found in the stack.");
    expectStatus(get(true, operations(0, "7"), 404), 69634, "Requested element not found in the stack.");
    // A controller the server does not list, before the digits are checked.
    expectStatus(get(true, operations(9, "x"), 404), 69633, "Schema validation error");
    // "x" reads as controller 0, which is listed; then it is no number.
    expectStatus(get(true, "/servers/0/controllers/x/drivegroups/2/operations", 404), 69633,
                 "Schema validation error");
    // A failing descriptor leaves the list.
    failLogicalDriveInfo();
    const json::Object list = get(true, operations(0, "2"));
    for (const json::UnknownElement& value : list["values"].CastTo<json::Array>()) {
        EXPECT_NE("SECURITY", textOf(value["properties"]["type"]));
    }
}

} // namespace

namespace {

std::string criterion(const json::UnknownElement& c)
{
    return textOf(c["raidLevel"]) + " +" + std::to_string(int(numberOf(c["addPhysicalDevices"]["min"]))) +
           ".." + std::to_string(int(numberOf(c["addPhysicalDevices"]["max"]))) + " -" +
           std::to_string(int(numberOf(c["removePhysicalDevices"]["min"]))) + ".." +
           std::to_string(int(numberOf(c["removePhysicalDevices"]["max"])));
}

Names criteriaOf(const json::Object& descriptor)
{
    Names out;
    const json::Object& parameters = descriptor["value"]["parameters"];
    if (parameters.Find("migrations") != parameters.end()) {
        for (const json::UnknownElement& c : parameters["migrations"].CastTo<json::Array>()) {
            out.push_back(criterion(c));
        }
    }
    return out;
}

Names textsOf(const json::UnknownElement& element)
{
    Names out;
    for (const json::UnknownElement& text : element.CastTo<json::Array>()) {
        out.push_back(textOf(text));
    }
    return out;
}

TEST_F(DriveGroupOperationsE2E, MigrationDescriptor)
{
    // Drive group 2: a RAID 5 of three drives that can encrypt, 4096-byte
    // blocks; drive 22 is the one unconfigured drive that fits it.
    for (bool fullAccess : {true, false}) {
        const json::Object answer = get(fullAccess, operations(0, "2") + "/MIGRATION");
        expectStatus(answer, 0, "success");
        const json::Object& value = answer["value"];
        EXPECT_EQ((Names{"self", "upon", "properties", "parameters"}), memberNames(value));
        EXPECT_EQ(uriOf("/servers/0/controllers/0/drivegroups/2"), textOf(value["upon"]["uri"]));
        const json::Object& p = value["properties"];
        EXPECT_EQ((Names{"type", "subType", "action", "isAllowed", "isRebootRequired", "isProgressAvailable",
                         "state"}),
                  memberNames(p));
        EXPECT_EQ("MIGRATION", textOf(p["type"]));
        EXPECT_EQ(Names{"START"}, textsOf(p["action"]));
        EXPECT_EQ(std::vector<bool>{fullAccess}, flagsOf(p["isAllowed"]));
        EXPECT_EQ("NOT-RUNNING", textOf(p["state"]));
        EXPECT_EQ((Names{"0 +0..32 -0..1", "1 +1..32 -0..0", "5 +1..32 -0..0", "6 +1..32 -0..0"}),
                  criteriaOf(answer));
        EXPECT_EQ(Names{uriOf("/servers/0/controllers/0/physicaldevices/22")},
                  textsOf(value["parameters"]["physicalDevices"]));
    }
    // The spanned RAID 10 (a mirror over spans) takes drive 23 of its size.
    const json::Object spanned = get(true, operations(0, "3") + "/MIGRATION");
    EXPECT_EQ((Names{"0 +0..32 -0..1", "5 +1..32 -0..0", "6 +1..32 -0..0"}), criteriaOf(spanned));
    EXPECT_EQ(Names{uriOf("/servers/0/controllers/0/physicaldevices/23")},
              textsOf(spanned["value"]["parameters"]["physicalDevices"]));
    // Two virtual drives on the mirror: never allowed, criteria still listed.
    const json::Object mirror = get(true, operations(0, "0") + "/MIGRATION");
    EXPECT_EQ(std::vector<bool>{false}, flagsOf(mirror["value"]["properties"]["isAllowed"]));
    EXPECT_EQ((Names{"0 +0..32 -0..1"}), criteriaOf(mirror));
}

TEST_F(DriveGroupOperationsE2E, MigrationDescriptorRefusals)
{
    expectStatus(get(true, operations(0, "1a") + "/MIGRATION", 404), 69633, "Schema validation error");
    expectStatus(get(true, operations(0, "256") + "/MIGRATION", 404), 69637, "failure");
    // A scan document in the request body is not taken: drive group 7 stays unknown.
    const std::string madeUp =
        R"({"driveGroup": [{"name": 7, "displayValue": "7", "logicalDriveInfo": [{"targetId": 1}]}]})";
    const HttpResponse answer = full("GET", operations(0, "7") + "/MIGRATION", madeUp);
    EXPECT_EQ(404, answer.status) << answer.body;
    // Other controller lines have no such operation.
    expectStatus(get(true, operations(2, "0") + "/MIGRATION", 404), 69637,
                 "Operation is either not allowed or not supported");
}

} // namespace

namespace {

std::string migrationBody(const std::string& level, const std::vector<int>& drives)
{
    std::string list;
    for (int id : drives) {
        list += (list.empty() ? "\"" : ", \"") +
                uriOf("/servers/0/controllers/0/physicalDevices/" + std::to_string(id)) + "\"";
    }
    return R"({"action": "START", "parameters": {"raidLevel": ")" + level + R"(", "physicalDevices": [)" +
           list + "]}}";
}

Names groupDrives(const json::Object& document)
{
    Names out;
    for (const json::UnknownElement& uri :
         document["value"]["properties"]["physicalDevices"].CastTo<json::Array>()) {
        const std::string text = textOf(uri);
        out.push_back(text.substr(text.rfind('/') + 1));
    }
    return out;
}

// A migration seen end to end: drive 22 joins drive group 2 and leaves it
// again, each through a reconstruction the simulator runs on its ticks.
TEST_F(DriveGroupOperationsE2E, MigrationStartAddsAndRemovesADrive)
{
    const std::string migration = operations(0, "2") + "/MIGRATION";
    const std::string group = "/servers/0/controllers/0/drivegroups/2";
    control("trace clear");
    const HttpResponse started = full("POST", migration, migrationBody("5", {10, 11, 12, 22}));
    ASSERT_EQ(200, started.status) << started.body;
    expectStatus(parse(started), 0, "success");
    settle();
    // The record: target 1, its sequence 1, kind 1 (added), level 5, one
    // entry: drive 22 with its sequence 1; the flag byte follows the record's head.
    const std::string trace = control("trace dump");
    const std::string record = "data=0100010001050100160001" + std::string(2 * 136 - 22, '0');
    EXPECT_NE(std::string::npos, trace.find("dcmd=0x03070100 dir=1 len=136 mbox=010001000100")) << trace;
    EXPECT_NE(std::string::npos, trace.find(record)) << trace;

    json::Object running = get(true, migration);
    EXPECT_EQ("ONGOING", textOf(running["value"]["properties"]["state"]));
    EXPECT_EQ(std::vector<bool>{false}, flagsOf(running["value"]["properties"]["isAllowed"]));
    control("tick 3");
    settle();
    running = get(true, migration);
    EXPECT_EQ("ONGOING", textOf(running["value"]["properties"]["state"]));
    const json::Object& progress = running["value"]["properties"]["progress"];
    EXPECT_NEAR(10.0, numberOf(progress["percentage"]["value"]), 0.01);
    EXPECT_EQ("3", textOf(progress["elapsedTime"]["second"]));
    EXPECT_EQ(27, numberOf(progress["estimatedTimeLeft"]["second"]));
    // While it runs the descriptor allows no other start: refused, nothing sent.
    const int starts = sent("0x03070100");
    const HttpResponse again = full("POST", migration, migrationBody("5", {10, 11, 12, 22}));
    EXPECT_EQ(400, again.status);
    expectStatus(parse(again), 69636, "Current state of the target element does not support the operation.");
    EXPECT_EQ(starts, sent("0x03070100"));

    control("tick 40");
    settle();
    EXPECT_EQ("NOT-RUNNING", textOf(get(true, migration)["value"]["properties"]["state"]));
    EXPECT_EQ((Names{"10", "11", "12", "22"}), groupDrives(get(true, group)));

    // And out again: one drive fewer removes it, in a migration that may
    // drop one (RAID 5 to RAID 0); a RAID 5 that stays RAID 5 may drop none.
    EXPECT_EQ(400, full("POST", migration, migrationBody("5", {10, 11, 12})).status);
    ASSERT_EQ(200, full("POST", migration, migrationBody("0", {10, 11, 12})).status);
    control("tick 40");
    settle();
    EXPECT_EQ((Names{"10", "11", "12"}), groupDrives(get(true, group)));
    EXPECT_EQ(Names{uriOf("/servers/0/controllers/0/physicaldevices/22")},
              textsOf(get(true, migration)["value"]["parameters"]["physicalDevices"]));
}

TEST_F(DriveGroupOperationsE2E, MigrationStartRefusals)
{
    const std::string migration = operations(0, "2") + "/MIGRATION";
    control("trace clear");
    // A read-only session: refused before anything is sent.
    expectStatus(parse(readOnly("POST", migration, migrationBody("5", {10, 11, 12, 22}))), 5062,
                 "User does not posses sufficient permission to perform this Operation.");
    EXPECT_EQ(0, sent("0x03070100"));
    struct Case {
        std::string body;
        int status;
        double code;
    };
    for (const Case& c : {
             Case{migrationBody("5", {10, 11, 12, 22, 22}), 400, 69637}, // a drive named twice
             Case{R"({"action": "start", "parameters": {"raidLevel": "5", "physicalDevices": []}})", 400,
                  69637},
             Case{R"({"action": "START"})", 400, 69637},
             Case{R"({"action": "START", "parameters": {"raidLevel": "5"}})", 400, 69637},
             Case{R"({"action": "START", "parameters": {"raidLevel": "5", "physicalDevices": [22]}})", 400,
                  69637},
             // No drive, or all but one dropped: the group would lose drives
             // its level needs (RAID 5 over three drives may drop none).
             Case{migrationBody("5", {}), 400, 69637},
             Case{migrationBody("5", {10}), 400, 69637},
             Case{migrationBody("5", {10, 11}), 400, 69637},
             // A level the group is not offered.
             Case{migrationBody("1", {10, 11, 12}), 400, 69637},
             // More drives that drop one of the group's, and fewer that name
             // a new one: neither is only an addition or only a removal.
             Case{migrationBody("5", {10, 11, 22, 23}), 400, 69637},
             Case{migrationBody("5", {10, 22}), 400, 69637},
             // A drive that may not join (drive 8 belongs to drive group 0).
             Case{migrationBody("5", {10, 11, 12, 8}), 400, 69637},
         }) {
        const HttpResponse answer = full("POST", migration, c.body);
        EXPECT_EQ(c.status, answer.status) << c.body << " " << answer.body;
        EXPECT_EQ(c.code, numberOf(parse(answer)["status"][0]["code"])) << c.body;
    }
    expectStatus(parse(full("POST", operations(0, "256") + "/MIGRATION", migrationBody("5", {}))), 69637,
                 "failure");
    // The RAID 1 pair of drive group 0 with no drive listed, and with one
    // drive dropped while staying RAID 1.
    for (const std::string& body : {migrationBody("1", {}), migrationBody("1", {8})}) {
        const HttpResponse answer = full("POST", operations(0, "0") + "/MIGRATION", body);
        EXPECT_EQ(400, answer.status) << body << " " << answer.body;
    }
    EXPECT_EQ(0, sent("0x03070100"));
    EXPECT_EQ((Names{"8", "9"}), groupDrives(get(true, "/servers/0/controllers/0/drivegroups/0")));
}

} // namespace
namespace {

// Drive group 4: a mirror with protection information, used by this test alone.
TEST_F(DriveGroupOperationsE2E, ProtectionDescriptorAndDisable)
{
    const std::string protection = operations(0, "4") + "/PROTECTION";
    for (bool fullAccess : {true, false}) {
        const json::Object answer = get(fullAccess, protection);
        const json::Object& p = answer["value"]["properties"];
        EXPECT_EQ((Names{"type", "subType", "action", "isProgressAvailable", "isAllowed", "isRebootRequired",
                         "state"}),
                  memberNames(p));
        EXPECT_EQ("PROTECTION", textOf(p["type"]));
        EXPECT_EQ(Names{"DISABLE"}, textsOf(p["action"]));
        EXPECT_EQ(std::vector<bool>{fullAccess}, flagsOf(p["isAllowed"]));
        EXPECT_EQ(uriOf("/servers/0/controllers/0/drivegroups/4"), textOf(answer["value"]["upon"]["uri"]));
    }
    // No protection on drive group 2; the GX3 controller is no BK.
    EXPECT_EQ(std::vector<bool>{false},
              flagsOf(get(true, operations(0, "2") + "/PROTECTION")["value"]["properties"]["isAllowed"]));
    expectStatus(get(true, operations(0, "9") + "/PROTECTION", 400), 69637,
                 "Operation is either not allowed or not supported");

    control("trace clear");
    const std::string disable = R"({"action": "DISABLE"})";
    expectStatus(parse(readOnly("POST", protection, disable)), 5062,
                 "User does not posses sufficient permission to perform this Operation.");
    // Kept as answered: a wrong action and a drive that does not allow it answer 200.
    HttpResponse answer = full("POST", protection, R"({"action": "disable"})");
    EXPECT_EQ(200, answer.status);
    expectStatus(parse(answer), 69637, "Operation is either not allowed or not supported");
    answer = full("POST", operations(0, "2") + "/PROTECTION", disable);
    EXPECT_EQ(200, answer.status);
    expectStatus(parse(answer), 69637, "Operation is either not allowed or not supported");
    EXPECT_EQ(400, full("POST", protection, R"({"act": "DISABLE"})").status);
    EXPECT_EQ(0, sent("0x03140100"));

    answer = full("POST", protection, disable);
    EXPECT_EQ(200, answer.status) << answer.body;
    expectStatus(parse(answer), 0, "success");
    EXPECT_EQ(1, sent("0x03140100"));
    settle();
    // The scan reads the change: protection is off, nothing more to disable.
    EXPECT_EQ(std::vector<bool>{false}, flagsOf(get(true, protection)["value"]["properties"]["isAllowed"]));
    EXPECT_EQ(
        "NONE",
        textOf(get(true, "/servers/0/controllers/0/drivegroups/4")["value"]["properties"]["protection"]));
}

} // namespace

namespace {

TEST_F(DriveGroupOperationsE2E, ConfigurationDescriptor)
{
    for (bool fullAccess : {true, false}) {
        const json::Object answer = get(fullAccess, operations(0, "2") + "/CONFIGURATION");
        const json::Object& p = answer["value"]["properties"];
        EXPECT_EQ((Names{"type", "subType", "action", "isProgressAvailable", "isRebootRequired", "state",
                         "isAllowed"}),
                  memberNames(p));
        EXPECT_EQ((Names{"ADD", "CLEAR", "PURGE"}), textsOf(p["action"]));
        EXPECT_EQ((std::vector<bool>{fullAccess, false, false}), flagsOf(p["isAllowed"]));
    }
    // Drive group 0, the mirror with a free gap between its virtual drives.
    EXPECT_EQ((std::vector<bool>{true, false, false}),
              flagsOf(get(true, operations(0, "0") + "/CONFIGURATION")["value"]["properties"]["isAllowed"]));
    // "abc" names no drive group (never drive group 0): answered as one the scan does not have.
    expectStatus(get(true, operations(0, "abc") + "/CONFIGURATION", 400), 69637,
                 "Operation is either not allowed or not supported");
    expectStatus(get(true, "/servers/0/controllers/x/drivegroups/2/operations/CONFIGURATION", 404), 69633,
                 "Schema validation error");
    expectStatus(get(true, operations(2, "0") + "/CONFIGURATION", 404), 69637,
                 "Operation is either not allowed or not supported");
    // A member drive that cannot be read.
    control("fail 0 pdInfo 3 device=10");
    control("override 0 record=pdInfo device=10 offset=511 width=1 value=0");
    settle();
    expectStatus(get(true, operations(0, "2") + "/CONFIGURATION", 500), 5055,
                 "Error while processing Physical Devices Plugin");
}

} // namespace

namespace {

TEST_F(DriveGroupOperationsE2E, TransportReadyDescriptor)
{
    // Drive group 3 spans arrays 3 and 4; spare 17 is dedicated to both: one spare.
    for (bool fullAccess : {true, false}) {
        const json::Object answer = get(fullAccess, operations(0, "3") + "/TRANSPORT-READY");
        const json::Object& value = answer["value"];
        EXPECT_EQ((Names{"self", "upon", "properties", "parameters"}), memberNames(value));
        const json::Object& p = value["properties"];
        EXPECT_EQ((Names{"type", "subType", "action", "isAllowed", "isRebootRequired", "isProgressAvailable",
                         "state"}),
                  memberNames(p));
        EXPECT_EQ((Names{"SET", "CLEAR"}), textsOf(p["action"]));
        EXPECT_EQ((Names{"NONE", "EXCLUSIVE-ONLY"}),
                  textsOf(value["parameters"]["allowedDedicatedHotSpareTransportModes"]));
        EXPECT_EQ((std::vector<bool>{false, false}), flagsOf(p["isAllowed"]));
    }
    // An optimal drive group without spares may be set.
    const json::Object plain = get(true, operations(0, "2") + "/TRANSPORT-READY");
    EXPECT_EQ(Names{"NONE"}, textsOf(plain["value"]["parameters"]["allowedDedicatedHotSpareTransportModes"]));
    EXPECT_EQ((std::vector<bool>{true, false}), flagsOf(plain["value"]["properties"]["isAllowed"]));
    expectStatus(get(true, "/servers/0/controllers/1a/drivegroups/2/operations/TRANSPORT-READY", 404), 69637,
                 "failure");
    expectStatus(get(true, operations(0, "99") + "/TRANSPORT-READY", 400), 69637,
                 "Operation is either not allowed or not supported");
}

} // namespace

namespace {

// Drive group 2 is marked ready for transport and cleared again; the scan
// reads each change.
TEST_F(DriveGroupOperationsE2E, TransportReadySetAndClear)
{
    const std::string transport = operations(0, "2") + "/TRANSPORT-READY";
    const std::string set =
        R"({"action": "SET", "parameters": {"dedicatedHotSpareTransportMode": "EXCLUSIVE-ONLY"}})";
    control("trace clear");
    expectStatus(parse(readOnly("POST", transport, set)), 5062,
                 "User does not posses sufficient permission to perform this Operation.");
    EXPECT_EQ(0, sent("0x03040070"));
    // An unknown action, or a mode the descriptor never offers, is refused
    // with nothing written.
    HttpResponse answer = full("POST", transport, R"({"action": "set"})");
    expectStatus(parse(answer), 2, "Invalid Input");
    EXPECT_EQ(400, answer.status);
    EXPECT_EQ(400, full("POST", transport, R"({"action": "SET"})").status);
    answer = full("POST", transport,
                  R"({"action": "SET", "parameters": {"dedicatedHotSpareTransportMode": "all"}})");
    expectStatus(parse(answer), 2, "Invalid Input");
    EXPECT_EQ(400, answer.status);
    EXPECT_EQ(0, sent("0x03040070"));

    answer = full("POST", transport, set);
    ASSERT_EQ(200, answer.status) << answer.body;
    expectStatus(parse(answer), 0, "success");
    EXPECT_NE(std::string::npos, control("trace dump").find("dcmd=0x03040070 dir=0 len=0 mbox=0100010002"));
    settle();
    EXPECT_EQ((std::vector<bool>{false, true}),
              flagsOf(get(true, transport)["value"]["properties"]["isAllowed"]));
    EXPECT_TRUE(get(true, "/servers/0/controllers/0/drivegroups/2")["value"]["properties"]["isTransportReady"]
                    .CastTo<json::Boolean>()
                    .Value());

    // "258" names no drive group (never drive group 2 on its low 8 bits): no
    // other group's drive is acted on.
    answer = full("POST", operations(0, "258") + "/TRANSPORT-READY", R"({"action": "CLEAR"})");
    EXPECT_EQ(400, answer.status) << answer.body;
    EXPECT_EQ(69637, numberOf(parse(answer)["status"][0]["code"]));
    EXPECT_EQ(0, sent("0x03040080"));
    answer = full("POST", transport, R"({"action": "CLEAR"})");
    ASSERT_EQ(200, answer.status) << answer.body;
    EXPECT_EQ(1, sent("0x03040080"));
    settle();
    EXPECT_EQ((std::vector<bool>{true, false}),
              flagsOf(get(true, transport)["value"]["properties"]["isAllowed"]));
    expectStatus(parse(full("POST", operations(0, "9") + "/TRANSPORT-READY", set)), 69637,
                 "Operation is either not allowed or not supported");
}

TEST_F(DriveGroupOperationsE2E, HideAndShow)
{
    const std::string hide = operations(0, "2") + "/HIDE";
    for (bool fullAccess : {true, false}) {
        const json::Object answer = get(fullAccess, hide);
        const json::Object& value = answer["value"];
        EXPECT_EQ(uriOf("/servers/0/controllers/0/drivegroups/2"), textOf(value["upon"]["uri"]));
        EXPECT_EQ("HIDE", textOf(value["properties"]["type"]));
        EXPECT_EQ((Names{"ENABLE", "DISABLE"}), textsOf(value["properties"]["action"]));
        EXPECT_EQ((std::vector<bool>{fullAccess, false}), flagsOf(value["properties"]["isAllowed"]));
    }
    expectStatus(get(true, "/servers/0/controllers/0x/drivegroups/2/operations/HIDE", 404), 69637, "failure");

    control("trace clear");
    expectStatus(parse(readOnly("POST", hide, R"({"action": "ENABLE"})")), 5062,
                 "User does not posses sufficient permission to perform this Operation.");
    // An action that names neither is refused with nothing written.
    HttpResponse answer = full("POST", hide, R"({"action": "HIDE"})");
    EXPECT_EQ(400, answer.status);
    expectStatus(parse(answer), 2, "Invalid Input");
    EXPECT_EQ(0, sent("0x03040020"));

    answer = full("POST", hide, R"({"action": "ENABLE"})");
    ASSERT_EQ(200, answer.status) << answer.body;
    // The reference of virtual drive 1 and the flag 1: the whole drive group.
    EXPECT_NE(std::string::npos, control("trace dump").find("dcmd=0x03040020 dir=0 len=0 mbox=0100010001"));
    settle();
    EXPECT_EQ((std::vector<bool>{false, true}), flagsOf(get(true, hide)["value"]["properties"]["isAllowed"]));
    // Hidden twice: the descriptor no longer offers it, nothing is sent.
    EXPECT_EQ(400, full("POST", hide, R"({"action": "ENABLE"})").status);
    EXPECT_EQ(1, sent("0x03040020"));

    ASSERT_EQ(200, full("POST", hide, R"({"action": "DISABLE"})").status);
    settle();
    EXPECT_EQ((std::vector<bool>{true, false}), flagsOf(get(true, hide)["value"]["properties"]["isAllowed"]));
}

} // namespace

namespace {

// Drive group 5: a mirror of drives that can encrypt, secured by this test alone.
TEST_F(DriveGroupOperationsE2E, SecurityEnable)
{
    const std::string security = operations(0, "5") + "/SECURITY";
    const std::string enable = R"({"action": "ENABLE"})";
    EXPECT_EQ(std::vector<bool>{true}, flagsOf(get(true, security)["value"]["properties"]["isAllowed"]));
    control("trace clear");
    expectStatus(parse(readOnly("POST", security, enable)), 5062,
                 "User does not posses sufficient permission to perform this Operation.");
    struct Case {
        std::string path;
        std::string body;
        int status;
        double code;
    };
    for (const Case& c : {
             Case{security, R"({"action": "enable"})", 400, 69637},
             Case{security, R"({"action": "DISABLE"})", 400, 69637},
             // No action: no action the operation offers (once 500 {1}).
             Case{security, R"({})", 400, 69637},
             Case{operations(0, "1a") + "/SECURITY", enable, 404, 69633},
             // A drive group without virtual drives is not confirmed, whatever the action.
             Case{operations(0, "9") + "/SECURITY", R"({"action": "x"})", 400, 69634},
         }) {
        const HttpResponse answer = full("POST", c.path, c.body);
        EXPECT_EQ(c.status, answer.status) << c.path << " " << c.body << " " << answer.body;
        EXPECT_EQ(c.code, numberOf(parse(answer)["status"][0]["code"])) << c.body;
    }
    EXPECT_EQ(0, sent("0x030C0000"));

    const HttpResponse answer = full("POST", security, enable);
    ASSERT_EQ(200, answer.status) << answer.body;
    expectStatus(parse(answer), 0, "success");
    EXPECT_EQ(1, sent("0x030C0000"));
    settle();
    // The scan reads the change: the drive group is encrypted now.
    EXPECT_EQ(std::vector<bool>{false}, flagsOf(get(true, security)["value"]["properties"]["isAllowed"]));
    EXPECT_EQ(
        "FDE",
        textOf(get(true, "/servers/0/controllers/0/drivegroups/5")["value"]["properties"]["encryption"]));
}

} // namespace
