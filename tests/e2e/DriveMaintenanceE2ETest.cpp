// The drive maintenance operations end to end: each POST by a full-access
// session sends its command (checked in the simulator's trace) and a GET
// afterwards shows the change; the read-only session's POSTs answer 403
// without a command. The real program behind nginx over the simulator
// (fixtures/drive-maintenance-hardware.json), each test on drives of its own.
#include "e2e/support/E2EJson.h"
#include "e2e/support/E2EServer.h"
#include "e2e/support/E2ESessions.h"
#include "e2e/support/E2ESimulatorControl.h"

#include "json/Elements.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

using e2e::HttpResponse;
using e2e::numberOf;
using e2e::parse;
using e2e::textOf;

// Drives the drive operations over HTTP and checks them from two sides: the answer or the document
// read afterwards, and the command text the simulator appended to its trace file. One server and
// one simulator serve the whole suite, so a state left by one test is seen by the next; tests that
// share a drive put it back. The common pattern is to note the trace length, send a request, then
// search only the text after that length. Refusals use the same offset to show that a command is
// absent. Expected commands are matched as the beginning of a trace entry, so an expectation may
// stop before the mailbox bytes.
const std::string C = "/servers/0/controllers/0/physicalDevices/";

// Operation names go into the path as given: drive 10 with "LOCATE" gives
// /servers/0/controllers/0/physicalDevices/10/operations/LOCATE.
std::string operation(int drive, const std::string& name)
{
    return C + std::to_string(drive) + "/operations/" + name;
}

// The name is pasted in without escaping, so it must hold no quotes or backslashes. This body has
// no "parameters"; actions that need them are written out in the tests.
std::string action(const std::string& name)
{
    return "{\"action\": \"" + name + "\"}";
}

// Flags keep the order of the descriptor's "isAllowed" array, and the tests compare them by
// position. For a start/stop operation {true, false} means that it can be started but not stopped.
// The vector's length is compared too, so an added or dropped action fails the test.
std::vector<bool> allowed(const json::Object& properties)
{
    std::vector<bool> flags;
    for (const json::UnknownElement& e : static_cast<const json::Array&>(properties["isAllowed"])) {
        flags.push_back(static_cast<const json::Boolean&>(e).Value());
    }
    return flags;
}

// The suite's state is static because the server is started once for all the tests. The helpers
// are static as well and report through the gtest macros, where a failed ASSERT leaves only the
// helper and the calling test goes on.
class DriveMaintenanceE2E : public e2e::SimulatedSessionsTest {
protected:
    static void SetUpTestSuite()
    {
        // Without the accounts no server is started and both paths stay empty.
        if (!createAccounts()) {
            return;
        }
        s_socket = e2e::testHome() + "/drive-maintenance-sim.sock";
        s_trace = e2e::testHome() + "/drive-maintenance-trace.txt";
        e2e::ServerOptions options = sessionOptions();
        // The hardware file is given to the server under the simulator's configuration name. The
        // tests' drive numbers, groups and states come from it, so a change there means changing
        // the expectations here.
        options.files["conf/drovexsim.json"] =
            std::string(ORVIK_E2E_FIXTURES) + "/drive-maintenance-hardware.json";
        // The trace and control paths must be set before startServer, as they travel in the
        // environment of the process it starts.
        options.environment["DROVEX_SIM_TRACE"] = s_trace;
        options.environment["DROVEX_SIM_CONTROL"] = s_socket;
        startServer(options);
    }
    static void TearDownTestSuite()
    {
        // A static function hides the base's one instead of overriding it, so the base teardown
        // has to be called by name. The trace and the socket are deleted after it.
        SimulatedSessionsTest::TearDownTestSuite();
        std::remove(s_trace.c_str());
        std::remove(s_socket.c_str());
    }

    // Sends one line to the simulator's control socket through the control program; the tests take
    // 0 as success.
    static int control(const std::string& line)
    {
        return e2e::simulatorControl(ORVIK_E2E_SIM_CTL, s_socket, line);
    }
    // Waits for the simulator to answer "sync", so that the next request is made only after that.
    static void settle() { ASSERT_EQ(0, control("sync")); }
    // Reads the whole file anew at each call. A caller's offset stays valid because it is a length
    // taken earlier from the same growing text.
    static std::string trace() { return e2e::readFile(s_trace); }

    // A request by the full-access session that must succeed and send
    // `command` (the start of its trace line, from "dcmd=").
    static void run(const std::string& verb, const std::string& path, const std::string& body,
                    const std::string& command)
    {
        // The offset is taken before the request. Without it, the same command sent by an earlier
        // step or test would satisfy the search below.
        const std::size_t before = trace().size();
        const HttpResponse answer = full(verb, path, body);
        // Fatal, since an error answer makes the trace check meaningless; path, body and answer
        // are printed to tell which call failed.
        ASSERT_EQ(200, answer.status) << path << " " << body << " " << answer.body;
        // HTTP 200 alone is not enough: the body's own status code must be 0 too.
        EXPECT_EQ(0, numberOf(parse(answer)["status"][0]["code"]));
        // Finds the command anywhere after the offset, so other commands sent for the same request
        // do not disturb the check.
        EXPECT_NE(std::string::npos, trace().find(command, before)) << command << "\n"
                                                                    << trace().substr(before);
        settle();
    }
    // The short form for POST, which nearly all the operations use. The four-argument form serves
    // the legacy PUT.
    static void run(const std::string& path, const std::string& body, const std::string& command)
    {
        run("POST", path, body, command);
    }
    // The read-only session's request: 403 with 5062 and no command.
    static void refusedToReader(const std::string& path, const std::string& body,
                                const std::string& verb = "POST")
    {
        const std::size_t before = trace().size();
        const HttpResponse answer = readOnly(verb, path, body);
        EXPECT_EQ(403, answer.status) << path;
        EXPECT_EQ(5062, numberOf(parse(answer)["status"][0]["code"]));
        // Searches for the bare "dcmd=", so a command of any kind after the offset fails the
        // check, not just the one the body asks for.
        EXPECT_EQ(std::string::npos, trace().find("dcmd=", before)) << trace().substr(before);
    }
    // Returns the properties of any "value" document, read by either session. The read-only
    // session must get 200 here as well: it may look at the descriptors, with the actions shown as
    // not allowed.
    static json::Object properties(const std::string& path, bool fullAccess = true)
    {
        const HttpResponse answer = fullAccess ? full("GET", path) : readOnly("GET", path);
        EXPECT_EQ(200, answer.status) << path << " " << answer.body;
        json::Object body = parse(answer);
        return body["value"]["properties"];
    }
    // Reads the drive's own document rather than an operation's, so a test can confirm a command's
    // effect in a second place.
    static json::Object driveDocument(int drive)
    {
        const HttpResponse answer = full("GET", C + std::to_string(drive));
        EXPECT_EQ(200, answer.status);
        json::Object body = parse(answer);
        return body["value"]["properties"];
    }

    // Set in SetUpTestSuite and shared by the static helpers, which have no test object to hold
    // them.
    static std::string s_socket;
    static std::string s_trace;
};

std::string DriveMaintenanceE2E::s_socket;
std::string DriveMaintenanceE2E::s_trace;

TEST_F(DriveMaintenanceE2E, LocateStartedAndStopped)
{
    const std::string path = operation(10, "LOCATE");
    const HttpResponse descriptor = full("GET", path);
    ASSERT_EQ(200, descriptor.status);
    json::Object body = parse(descriptor);
    // The configured 300 seconds, bounded by the command's one byte.
    EXPECT_EQ(255, numberOf(body["value"]["parameters"]["maxLocateTimeInSec"]));
    EXPECT_EQ((std::vector<bool>{true, true}), allowed(body["value"]["properties"]));
    EXPECT_EQ((std::vector<bool>{false, false}), allowed(properties(path, false)));

    // 30 seconds is 0x1E. The mailbox expected below starts with drive 10 as 0A00, low byte first,
    // and then carries the time as 1E; 255 becomes FF in the same place.
    const std::string start = "{\"action\": \"START\", \"parameters\": {\"locateTimeInSec\": 30}}";
    refusedToReader(path, start);
    run(path, start, "dcmd=0x02070100 dir=0 len=0 mbox=0A001E00");
    // The longest time the descriptor offers goes as asked.
    run(path, "{\"action\": \"START\", \"parameters\": {\"locateTimeInSec\": 255}}",
        "dcmd=0x02070100 dir=0 len=0 mbox=0A00FF00");
    run(path, action("STOP"), "dcmd=0x02070200 dir=0 len=0 mbox=0A00");
    const std::size_t before = trace().size();
    // Negative, or more than the descriptor's longest (and one byte carries):
    // refused, never cut to another time.
    for (const char* seconds : {"-5", "256", "300"}) {
        const HttpResponse refused = full("POST", path,
                                          std::string("{\"action\": \"START\", \"parameters\": "
                                                      "{\"locateTimeInSec\": ") +
                                              seconds + "}}");
        EXPECT_EQ(400, refused.status) << seconds;
        EXPECT_EQ(69637, numberOf(parse(refused)["status"][0]["code"])) << seconds;
    }
    // The prefix 0x0207 covers both the start (0x02070100) and the stop (0x02070200).
    EXPECT_EQ(std::string::npos, trace().find("dcmd=0x0207", before));
}

// The flags stand for PREPARE and UNDO, in that order. Each command must swap them and also change
// the drive's own isReadyForRemoval. The test ends with the drive as it began, which
// LegacyGlobalSpareUpdate relies on, since it uses drive 11 too.
TEST_F(DriveMaintenanceE2E, PreparedForRemovalAndBack)
{
    const std::string path = operation(11, "REMOVAL");
    EXPECT_EQ((std::vector<bool>{true, false}), allowed(properties(path)));
    EXPECT_EQ((std::vector<bool>{false, false}), allowed(properties(path, false)));
    // A member of a virtual drive is never offered.
    EXPECT_EQ((std::vector<bool>{false, false}), allowed(properties(operation(8, "REMOVAL"))));
    refusedToReader(path, action("PREPARE"));

    run(path, action("PREPARE"), "dcmd=0x02090100 dir=0 len=0 mbox=0B000100");
    EXPECT_EQ((std::vector<bool>{false, true}), allowed(properties(path)));
    EXPECT_TRUE(static_cast<const json::Boolean&>(driveDocument(11)["isReadyForRemoval"]).Value());
    run(path, action("UNDO"), "dcmd=0x02090200 dir=0 len=0 mbox=0B000100");
    EXPECT_EQ((std::vector<bool>{true, false}), allowed(properties(path)));
    EXPECT_FALSE(static_cast<const json::Boolean&>(driveDocument(11)["isReadyForRemoval"]).Value());
}

// Collects the strings of a JSON array in their order, so that comparing the result checks order
// and length along with the values.
std::vector<std::string> texts(const json::UnknownElement& array)
{
    std::vector<std::string> result;
    for (const json::UnknownElement& e : static_cast<const json::Array&>(array)) {
        result.push_back(textOf(e));
    }
    return result;
}

TEST_F(DriveMaintenanceE2E, SpareDescriptorsOfferTheGroupsADriveSuits)
{
    // An unconfigured-good drive: global, and dedicated to the redundant
    // drive group 0 (drive group 1 is RAID 0).
    HttpResponse answer = full("GET", operation(10, "SPARE"));
    ASSERT_EQ(200, answer.status) << answer.body;
    json::Object body = parse(answer);
    EXPECT_EQ((std::vector<bool>{true, false}), allowed(body["value"]["properties"]));
    EXPECT_EQ((std::vector<std::string>{"GLOBAL-HOT-SPARE", "DEDICATED-HOT-SPARE"}),
              texts(body["value"]["parameters"]["allowedSpareType"]));
    const std::vector<std::string> groups = texts(body["value"]["parameters"]["driveGroups"]);
    // Fatal because groups[0] is read next. A single entry also shows that drive group 1 is not
    // offered.
    ASSERT_EQ(1u, groups.size());
    EXPECT_NE(std::string::npos, groups[0].find("/servers/0/controllers/0/driveGroups/0"));
    // The search above would accept a full address with a host in front; this makes sure that the
    // URI starts at the path.
    EXPECT_EQ('/', groups[0][0]);
    EXPECT_EQ((std::vector<bool>{false, false}), allowed(properties(operation(10, "SPARE"), false)));
    // The dedicated spare of the hardware file may be removed as one.
    answer = full("GET", operation(15, "SPARE"));
    body = parse(answer);
    EXPECT_EQ((std::vector<bool>{false, true}), allowed(body["value"]["properties"]));
    // Just the dedicated type is listed, as this drive already is such a spare and the one action
    // open to it is the removal.
    EXPECT_EQ(std::vector<std::string>{"DEDICATED-HOT-SPARE"},
              texts(body["value"]["parameters"]["allowedSpareType"]));
    // A member of a virtual drive: nothing.
    answer = full("GET", operation(8, "SPARE"));
    body = parse(answer);
    EXPECT_EQ((std::vector<bool>{false, false}), allowed(body["value"]["properties"]));
    const json::Object& value = body["value"];
    // Looks the member up with Find, because "parameters" must be absent altogether and not merely
    // empty.
    EXPECT_TRUE(value.Find("parameters") == value.end());
}

// Makes drive 12 a global spare, follows that through three documents (the operation, the drive
// and the controller's spare list), and removes it again. The removal matters beyond this test:
// SparesOfTheController expects a single spare on the same controller.
TEST_F(DriveMaintenanceE2E, GlobalSpareMadeAndRemoved)
{
    const std::string path = operation(12, "SPARE");
    const std::string create =
        "{\"action\": \"CREATE\", \"parameters\": {\"spareType\": \"GLOBAL-HOT-SPARE\"}}";
    const std::string remove =
        "{\"action\": \"REMOVE\", \"parameters\": {\"spareType\": \"GLOBAL-HOT-SPARE\"}}";
    refusedToReader(path, create);
    // This command carries 40 bytes of data and the expectation names no mailbox, so the match
    // does not tell which drive was meant. The reads of drive 12 that follow do. The removal names
    // the drive in its mailbox, 12 being 0C.
    run(path, create, "dcmd=0x04040000 dir=1 len=40");
    HttpResponse answer = full("GET", path);
    json::Object body = parse(answer);
    EXPECT_EQ((std::vector<bool>{false, true}), allowed(body["value"]["properties"]));
    EXPECT_EQ(std::vector<std::string>{"GLOBAL-HOT-SPARE"},
              texts(body["value"]["parameters"]["allowedSpareType"]));
    EXPECT_EQ("GLOBAL-HOT-SPARE", textOf(driveDocument(12)["state"]));
    const HttpResponse spare = readOnly("GET", "/servers/0/controllers/0/spares/12");
    ASSERT_EQ(200, spare.status) << spare.body;
    EXPECT_EQ("GLOBAL-HOT-SPARE", textOf(parse(spare)["value"]["properties"]["spareType"]));
    refusedToReader(path, remove);
    run(path, remove, "dcmd=0x04050000 dir=0 len=0 mbox=0C000100");
    EXPECT_EQ((std::vector<bool>{true, false}), allowed(properties(path)));
    // Refusals before anything is sent.
    const std::size_t before = trace().size();
    // Action names are matched by case: "create" is refused where "CREATE" was accepted above.
    EXPECT_EQ(400, full("POST", path,
                        "{\"action\": \"create\", \"parameters\": {\"spareType\": \"GLOBAL-HOT-SPARE\"}}")
                       .status);
    // Without "parameters": no spare type the operation offers (once 500).
    EXPECT_EQ(400, full("POST", path, action("REMOVE")).status);
    // An empty group list is valid JSON but gives a dedicated spare nothing to serve, so it gets a
    // message of its own.
    const HttpResponse empty = full("POST", path,
                                    "{\"action\": \"CREATE\", \"parameters\": {\"spareType\": "
                                    "\"DEDICATED-HOT-SPARE\", \"driveGroups\": []}}");
    EXPECT_EQ(400, empty.status);
    EXPECT_EQ("The Drive Group list is empty.", textOf(parse(empty)["status"][0]["description"]));
    EXPECT_EQ(std::string::npos, trace().find("dcmd=0x0404", before));
}

TEST_F(DriveMaintenanceE2E, EraseStartedRunsAndStops)
{
    const std::string path = operation(14, "ERASE");
    HttpResponse answer = full("GET", path);
    json::Object body = parse(answer);
    EXPECT_EQ((std::vector<std::string>{"SIMPLE", "NORMAL", "THOROUGH"}),
              texts(body["value"]["parameters"]["eraseType"]));
    EXPECT_EQ((std::vector<bool>{true, false}), allowed(body["value"]["properties"]));
    EXPECT_EQ((std::vector<bool>{false, false}), allowed(properties(path, false)));
    const std::string start = "{\"action\": \"START\", \"parameters\": {\"eraseType\": \"NORMAL\"}}";
    refusedToReader(path, start);
    // STOP is not even allowed on the idle drive at this point, yet the reader still gets 403 with
    // 5062: access is decided ahead of the drive's state.
    refusedToReader(path, action("STOP"));
    run(path, start, "dcmd=0x020F0100 dir=0 len=0 mbox=0E000100");
    EXPECT_EQ("ONGOING", textOf(properties(path)["state"]));
    // Progress above 0 is expected only after this tick. Before it the test asks just for the
    // ONGOING state.
    ASSERT_EQ(0, control("tick"));
    settle();
    const json::Object running = properties(path);
    EXPECT_EQ("ONGOING", textOf(running["state"]));
    EXPECT_EQ((std::vector<bool>{false, true}), allowed(running));
    EXPECT_GT(numberOf(running["progress"]["percentage"]["value"]), 0);
    run(path, action("STOP"), "dcmd=0x020F0200 dir=0 len=0 mbox=0E000100");
    EXPECT_EQ("NOT-RUNNING", textOf(properties(path)["state"]));
}

// The secure erase is started by a command of its own, 0x020C0300, but stopped by the same
// 0x020F0200 as the other erase types. Drive 13 appears as 0D in the mailbox.
TEST_F(DriveMaintenanceE2E, SecureEraseOfASelfEncryptingDrive)
{
    const std::string path = operation(13, "ERASE");
    HttpResponse answer = full("GET", path);
    json::Object body = parse(answer);
    EXPECT_EQ(std::vector<std::string>{"SECURE"}, texts(body["value"]["parameters"]["eraseType"]));
    const std::string secure = "{\"action\": \"START\", \"parameters\": {\"eraseType\": \"SECURE\"}}";
    refusedToReader(path, secure);
    run(path, secure, "dcmd=0x020C0300 dir=0 len=0 mbox=0D000100");
    EXPECT_EQ("ONGOING", textOf(properties(path)["state"]));
    run(path, action("STOP"), "dcmd=0x020F0200");
    // A type the drive does not take is refused before anything is sent.
    const std::size_t before = trace().size();
    EXPECT_EQ(
        400, full("POST", path, "{\"action\": \"START\", \"parameters\": {\"eraseType\": \"FAST\"}}").status);
    // Both families are searched, as an erase can start by either command: 0x020F for the
    // overwriting types and 0x020C for the secure one.
    EXPECT_EQ(std::string::npos, trace().find("dcmd=0x020F", before));
    EXPECT_EQ(std::string::npos, trace().find("dcmd=0x020C", before));
}

// The older resource has no actions: the boolean in a PUT chooses between making the spare and
// removing it, and the same two commands are sent as for the SPARE operation. Drive 11 is left
// UNCONFIGURED-GOOD, so no additional spare remains for later tests.
TEST_F(DriveMaintenanceE2E, LegacyGlobalSpareUpdate)
{
    const std::string path = "/controller/0/physicaldevice/11";
    refusedToReader(path, "{\"hotSpare\": true}", "PUT");
    // Even a body that asks for no change is refused to the reader, so the refusal does not depend
    // on the content.
    refusedToReader(path, "{}", "PUT");
    run("PUT", path, "{\"hotSpare\": true}", "dcmd=0x04040000 dir=1 len=40");
    EXPECT_EQ("GLOBAL-HOT-SPARE", textOf(driveDocument(11)["state"]));
    run("PUT", path, "{\"hotSpare\": false}", "dcmd=0x04050000 dir=0 len=0 mbox=0B000100");
    EXPECT_EQ("UNCONFIGURED-GOOD", textOf(driveDocument(11)["state"]));
    // Sent with full access, so the 404 is about the malformed drive id and not about rights.
    EXPECT_EQ(404, full("PUT", "/controller/0/physicaldevice/x1", "{\"hotSpare\": true}").status);
}

TEST_F(DriveMaintenanceE2E, DrivesOfADriveGroup)
{
    const std::string groups = "/servers/0/controllers/0/drivegroups/";
    // Both sessions must get the same list, as reading the members needs no more than the
    // read-only level.
    for (bool fullAccess : {true, false}) {
        const HttpResponse answer = fullAccess ? full("GET", groups + "0/physicaldevices")
                                               : readOnly("GET", groups + "0/physicaldevices");
        ASSERT_EQ(200, answer.status) << answer.body;
        json::Object body = parse(answer);
        EXPECT_EQ(2, numberOf(body["count"]));
        std::vector<std::string> selves;
        for (const json::UnknownElement& e : static_cast<const json::Array&>(body["values"])) {
            selves.push_back(textOf(e["self"]["uri"]));
            EXPECT_EQ("ONLINE", textOf(e["properties"]["state"]));
        }
        // Fatal because both elements are indexed next. The order is checked as well: drive 8
        // comes before drive 9.
        ASSERT_EQ(2u, selves.size());
        EXPECT_NE(std::string::npos, selves[0].find("/servers/0/controllers/0/physicalDevices/8"));
        EXPECT_NE(std::string::npos, selves[1].find("/servers/0/controllers/0/physicalDevices/9"));
    }
    const HttpResponse missing = full("GET", groups + "7/physicaldevices");
    EXPECT_EQ(400, missing.status);
    EXPECT_EQ(2, numberOf(parse(missing)["status"][0]["code"]));
    // The text is compared exactly, including the space at its end.
    EXPECT_EQ("invalid Array id ", textOf(parse(missing)["status"][0]["description"]));
}

// The operation can be read on an unexposed drive but offers none of its five actions. Two
// refusals are told apart: the reader gets 403 with 5062 for lack of access, while full access
// gets 400 with 69636 because the action is not allowed now. A bad parameter value gives 69637
// instead, as the locate test shows.
TEST_F(DriveMaintenanceE2E, InitializationOfADriveThatIsNotExposed)
{
    const std::string path = operation(10, "INITIALIZATION");
    const json::Object refused = properties(path);
    EXPECT_EQ("NOT-RUNNING", textOf(refused["state"]));
    EXPECT_EQ(std::vector<bool>(5, false), allowed(refused));
    refusedToReader(path, action("START"));
    // Its descriptor allows no action now: refused as such.
    const HttpResponse answer = full("POST", path, action("START"));
    EXPECT_EQ(400, answer.status);
    EXPECT_EQ(69636, numberOf(parse(answer)["status"][0]["code"]));
}

TEST_F(DriveMaintenanceE2E, SparesOfTheController)
{
    for (bool fullAccess : {true, false}) {
        const std::string path = "/servers/0/controllers/0/spares";
        const HttpResponse answer = fullAccess ? full("GET", path) : readOnly("GET", path);
        ASSERT_EQ(200, answer.status) << answer.body;
        json::Object body = parse(answer);
        // Exactly one spare, drive 15 of the hardware file. A global spare left behind by another
        // test would break this count, and the first element is read next, so the check is fatal.
        ASSERT_EQ(1, numberOf(body["count"]));
        const json::Object& properties = body["values"][0]["properties"];
        EXPECT_EQ("15", textOf(properties["displayId"]));
        EXPECT_EQ("DEDICATED-HOT-SPARE", textOf(properties["spareType"]));
        // Array 1 holds the controller's first drive group.
        EXPECT_EQ(std::vector<std::string>{"/servers/0/controllers/0/driveGroups/0"},
                  texts(properties["driveGroups"]));
        EXPECT_EQ("DEDICATED-HOT-SPARE", textOf(properties["physicalDevice"]["properties"]["state"]));
    }
    const HttpResponse one = full("GET", "/servers/0/controllers/0/spares/15");
    ASSERT_EQ(200, one.status);
    EXPECT_EQ("15", textOf(parse(one)["value"]["properties"]["displayId"]));
    // An id that names no drive: refused before anything is read.
    const HttpResponse bad = full("GET", "/servers/0/controllers/0/spares/65551");
    EXPECT_EQ(69633, numberOf(parse(bad)["status"][0]["code"]));
    // Drive 14 exists, as the erase test uses it, but it is not a spare and so is refused here.
    EXPECT_EQ(400, full("GET", "/servers/0/controllers/0/spares/14").status);
}

TEST_F(DriveMaintenanceE2E, OperationsListOfADrive)
{
    // Returns the operation types in the order of the answer and checks on the way that "count"
    // agrees with the number of entries. The cast lets the size be compared with a JSON number.
    // EXPECT is required here, since ASSERT cannot be used in a lambda that returns a value.
    auto types = [](const HttpResponse& answer) {
        json::Object body = parse(answer);
        std::vector<std::string> result;
        for (const json::UnknownElement& e : static_cast<const json::Array&>(body["values"])) {
            result.push_back(textOf(e["properties"]["type"]));
        }
        EXPECT_EQ(static_cast<double>(result.size()), numberOf(body["count"]));
        return result;
    };
    for (bool fullAccess : {true, false}) {
        const std::string path = C + "10/operations";
        const HttpResponse answer = fullAccess ? full("GET", path) : readOnly("GET", path);
        ASSERT_EQ(200, answer.status) << answer.body;
        EXPECT_EQ(
            (std::vector<std::string>{"REBUILD", "COPYBACK", "STATE-CHANGE", "CLEAR", "LOCATE", "REMOVAL",
                                      "SPARE", "ERASE", "PATROL-READ", "SECURITY", "INITIALIZATION"}),
            types(answer));
    }
    // Drive 8 of controller 1, another controller than in the other tests. It offers five of the
    // eleven operations, in the same relative order.
    const HttpResponse softwareRaid = full("GET", "/servers/0/controllers/1/physicalDevices/8/operations");
    ASSERT_EQ(200, softwareRaid.status) << softwareRaid.body;
    EXPECT_EQ((std::vector<std::string>{"REBUILD", "STATE-CHANGE", "LOCATE", "SPARE", "PATROL-READ"}),
              types(softwareRaid));
}

TEST_F(DriveMaintenanceE2E, ExposedDriveErasedThroughItsVirtualDrive)
{
    // Exposing the drive has to come first: it is what gives drive 17 the virtual drive that the
    // erase is then sent to.
    run(operation(17, "STATE-CHANGE"), "{\"action\": \"START\", \"parameters\": {\"state\": \"EPD\"}}",
        "dcmd=0x04070200");
    const std::string path = operation(17, "ERASE");
    const std::string start =
        "{\"action\": \"START\", \"parameters\": {\"eraseType\": \"NORMAL\", \"deleteAfterErase\": true}}";
    refusedToReader(path, start);
    // Virtual drive 2, sequence 1, mode 1, the confirmation pair, delete after erase.
    run(path, start, "dcmd=0x03130100 dir=0 len=0 mbox=0200010001A55A01");
    run(path, action("STOP"), "dcmd=0x03130200 dir=0 len=0 mbox=02000100");
}

// An exposed drive's initialization is its virtual drive's: the descriptor
// told as the drive's own, its actions by the access level, and the start
// sent for that virtual drive.
TEST_F(DriveMaintenanceE2E, ExposedDriveInitializedThroughItsVirtualDrive)
{
    run(operation(18, "STATE-CHANGE"), "{\"action\": \"START\", \"parameters\": {\"state\": \"EPD\"}}",
        "dcmd=0x04070200");
    const std::string path = operation(18, "INITIALIZATION");
    // Filled in the order of the loop: index 0 holds the full-access flags and index 1 the
    // read-only ones.
    std::vector<std::vector<bool>> flags;
    for (bool fullAccess : {true, false}) {
        const HttpResponse answer = fullAccess ? full("GET", path) : readOnly("GET", path);
        ASSERT_EQ(200, answer.status) << answer.body;
        json::Object body = parse(answer);
        const json::Object& value = body["value"];
        // The self URI must still be that of the physical drive, so a client never sees the
        // virtual drive's address in its place.
        EXPECT_NE(std::string::npos, textOf(value["self"]["uri"]).find(path));
        EXPECT_EQ("PHYSICAL-DEVICE", textOf(value["upon"]["type"]));
        EXPECT_EQ("INITIALIZATION", textOf(value["properties"]["type"]));
        flags.push_back(allowed(value["properties"]));
    }
    EXPECT_EQ(std::vector<bool>(5, false), flags[1]);
    // Asks only that full access has at least one action allowed, without fixing which.
    EXPECT_NE(flags[1], flags[0]);
    const std::string fast = "{\"action\": \"FAST\", \"parameters\": {\"isDestructive\": true}}";
    refusedToReader(path, fast);
    // No mailbox is given, so the check does not depend on the number the new virtual drive
    // received.
    run(path, fast, "dcmd=0x03060100");
}

} // namespace
