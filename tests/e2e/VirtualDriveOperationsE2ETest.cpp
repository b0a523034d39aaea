// The operations of one virtual drive end to end: the real program behind
// nginx, the repository over the controller simulator (fixtures/
// virtualdrive-operations-hardware.json: a Brimlok controller whose drive 0
// holds the host's operating system and whose drive 2 leaves free space in
// its drive group), with a full-access and a read-only
// session. Each test works on drives no other test of this program changes.
#include "e2e/support/E2EJson.h"
#include "e2e/support/E2EServer.h"
#include "e2e/support/E2ESessions.h"
#include "e2e/support/E2ESimulatorControl.h"

#include "json/Elements.h"

#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <cmath>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <regex>
#include <sstream>
#include <thread>

namespace {

using e2e::HttpResponse;
using e2e::memberNames;
using e2e::numberOf;
using e2e::parse;
using e2e::textOf;

const std::string C = "/servers/0/controllers/0";
// These are looked for as plain text in the simulator's trace, so prefix, digits and letter case
// have to match the way a trace line spells a command.
const char* const DELETE_COMMAND = "dcmd=0x03090000";
const char* const HIDE_COMMAND = "dcmd=0x03040020";
const char* const UNHIDE_COMMAND = "dcmd=0x03040030";

// operation(2, "DELETE") gives "/servers/0/controllers/0/virtualdrives/2/operations/DELETE", the
// path for both the descriptor (GET) and the start of the operation (POST).
std::string operation(int targetId, const std::string& name)
{
    return C + "/virtualdrives/" + std::to_string(targetId) + "/operations/" + name;
}

// One server and one simulator serve all tests of the suite, and what a test changes stays
// changed. A test acts through the REST API, steers the simulator with control(), and judges by
// the trace, mostly by comparing counts before and after, and by polling with eventually() until
// the repository has caught up.
class VirtualDriveOperationsE2E : public e2e::SimulatedSessionsTest {
protected:
    static void SetUpTestSuite()
    {
        if (!createAccounts()) {
            return;
        }
        // mkdtemp writes the final name over the X's, so the template has to be a writable array.
        // A directory of its own keeps the socket and the trace apart from those of another run at
        // the same time.
        char dir[] = "/tmp/orvik-vdops-XXXXXX";
        ASSERT_NE(::mkdtemp(dir), nullptr);
        s_dir = dir;
        s_socket = s_dir + "/sim.sock";
        s_trace = s_dir + "/trace.txt";
        e2e::ServerOptions options = sessionOptions();
        options.files["conf/drovexsim.json"] =
            std::string(ORVIK_E2E_FIXTURES) + "/virtualdrive-operations-hardware.json";
        // The simulator learns the two paths through the environment of the server, so they have
        // to be in the options before startServer.
        options.environment["DROVEX_SIM_TRACE"] = s_trace;
        options.environment["DROVEX_SIM_CONTROL"] = s_socket;
        startServer(options);
    }
    // This hides the base class's static method of the same name, so that one has to be called
    // here by hand. It goes first, before the trace and the socket are removed, and rmdir comes
    // last because it takes an empty directory.
    static void TearDownTestSuite()
    {
        SimulatedSessionsTest::TearDownTestSuite();
        std::remove(s_trace.c_str());
        std::remove(s_socket.c_str());
        ::rmdir(s_dir.c_str());
    }

    // Sends one line of simulator commands, such as "tick 2" or "fail 0 0x03040020 120 count=1".
    // The tests assert a result of 0 before they rely on the effect, since the checks after it
    // would mean nothing otherwise.
    static int control(const std::string& line)
    {
        return e2e::simulatorControl(ORVIK_E2E_SIM_CTL, s_socket, line);
    }

    // Trace lines holding `text`.
    static std::size_t traced(const std::string& text)
    {
        // Reads the trace anew at each call and counts a line once, however often it holds the
        // text. The file grows over the whole suite, so the tests mostly compare two counts; a
        // fixed number holds where no other test sends the command.
        std::size_t count = 0;
        std::istringstream lines(e2e::readFile(s_trace));
        for (std::string line; std::getline(lines, line);) {
            count += line.find(text) != std::string::npos ? 1 : 0;
        }
        return count;
    }

    // The trace lines holding `text`.
    static std::string tracedLines(const std::string& text)
    {
        // The newline is kept after each line. In a std::regex the dot does not match it, so a
        // pattern such as "mbox=0200....02" searched in the result has to match within a single
        // line.
        std::string found;
        std::istringstream lines(e2e::readFile(s_trace));
        for (std::string line; std::getline(lines, line);) {
            found += line.find(text) != std::string::npos ? line + "\n" : "";
        }
        return found;
    }

    // Reads until `seen` holds, for a minute at most.
    static bool eventually(const std::function<bool()>& seen)
    {
        // The repository follows the controller through events, so an answer right after a command
        // can still show the old state. Asking again every 100 milliseconds bridges that gap
        // without a fixed sleep.
        return testsupport::waitFor(seen, testsupport::WAIT_LIMIT, std::chrono::milliseconds(100));
    }

    // Checks two layers: the HTTP status and the code of the first entry in the body's status
    // array. They are independent, as the same 400 goes with 2, 5002, 5054, 5065 or 69636 in the
    // tests below.
    static void expectStatus(const HttpResponse& answer, int http, double code)
    {
        EXPECT_EQ(http, answer.status) << answer.body;
        // An empty body would give the parser nothing to read, so it is reported as a failure of
        // its own and the check ends here.
        if (answer.body.empty()) {
            ADD_FAILURE() << "no body";
            return;
        }
        json::Object body = parse(answer);
        EXPECT_EQ(code, numberOf(body["status"][0]["code"])) << answer.body;
    }

    // "isAllowed" of the descriptor as "tf" letters.
    static std::string allowed(const HttpResponse& answer)
    {
        // The letters stand in the order of the descriptor's actions. For HIDE, "tf" means ENABLE
        // is offered and DISABLE is not, and "ft" the reverse once the drive is hidden.
        json::Object body = parse(answer);
        const json::Array& flags = body["value"]["properties"]["isAllowed"];
        std::string letters;
        for (const auto& flag : flags) {
            letters += static_cast<const json::Boolean&>(flag).Value() ? 't' : 'f';
        }
        return letters;
    }

    static std::string s_dir;
    static std::string s_socket;
    static std::string s_trace;
};

std::string VirtualDriveOperationsE2E::s_dir;
std::string VirtualDriveOperationsE2E::s_socket;
std::string VirtualDriveOperationsE2E::s_trace;

TEST_F(VirtualDriveOperationsE2E, FrameRefusesBadIdentifiersBeforeAnyCommand)
{
    // Counts a command that would show up if a refused path got as far as the controller; the same
    // count after the loop shows that none of them sent it.
    const std::size_t reads = traced("dcmd=0x03020000");
    struct Case {
        std::string path;
        int http;
    } cases[] = {
        {C + "/virtualdrives/256/operations/DELETE", 404},
        {C + "/virtualdrives/1a/operations/DELETE", 404},
        {"/servers/0/controllers/-1/virtualdrives/2/operations/HIDE", 404},
        {C + "/virtualdrives/99999999999/operations/HIDE", 404},
    };
    // The identifiers fail in different ways: 256 is one past a byte, 1a starts with a digit but
    // is no number, -1 is negative, and 99999999999 does not fit into 32 bits and must not wrap
    // round to some existing drive.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        expectStatus(full("GET", c.path), c.http, 69633);
    }
    EXPECT_EQ(reads, traced("dcmd=0x03020000"));
    // A read-only POST is refused before its path is looked at.
    expectStatus(readOnly("POST", C + "/virtualdrives/1a/operations/DELETE", R"({"action":"START"})"), 403,
                 5062);
}

TEST_F(VirtualDriveOperationsE2E, DeleteDescriptorForBothSessions)
{
    const std::string path = operation(2, "DELETE");
    HttpResponse answer = full("GET", path);
    ASSERT_EQ(200, answer.status) << answer.body;
    json::Object body = parse(answer);
    EXPECT_EQ((std::vector<std::string>{"status", "value"}), memberNames(body));
    json::Object value = body["value"];
    EXPECT_EQ((std::vector<std::string>{"self", "upon", "properties", "parameters"}), memberNames(value));
    EXPECT_EQ("OPERATION", textOf(value["self"]["type"]));
    EXPECT_EQ("VIRTUAL-DRIVE", textOf(value["upon"]["type"]));
    EXPECT_NE(std::string::npos, textOf(value["self"]["uri"]).find("/operations/DELETE"));
    // The self link cut before "/operations/DELETE" is the drive's own URI, and that is what upon
    // has to name.
    EXPECT_EQ(textOf(value["self"]["uri"]).substr(0, textOf(value["self"]["uri"]).find("/operations/DELETE")),
              textOf(value["upon"]["uri"]));
    json::Object properties = value["properties"];
    EXPECT_EQ((std::vector<std::string>{"type", "subType", "action", "isAllowed", "isRebootRequired",
                                        "isProgressAvailable", "state"}),
              memberNames(properties));
    EXPECT_EQ("DELETE", textOf(properties["type"]));
    EXPECT_EQ("NONE", textOf(properties["state"]));
    EXPECT_EQ("t", allowed(answer));
    EXPECT_FALSE(static_cast<const json::Boolean&>(value["parameters"]["isDestructive"]).Value());

    // The read-only session still gets the descriptor with 200, but its one action is not allowed
    // and the parameters member is left out altogether.
    answer = readOnly("GET", path);
    ASSERT_EQ(200, answer.status) << answer.body;
    EXPECT_EQ("f", allowed(answer));
    body = parse(answer);
    json::Object readOnlyValue = body["value"];
    EXPECT_EQ((std::vector<std::string>{"self", "upon", "properties"}), memberNames(readOnlyValue));
}

TEST_F(VirtualDriveOperationsE2E, DeleteRefusesWhatItMustNotDelete)
{
    const std::size_t deletes = traced(DELETE_COMMAND);
    // The read-only session.
    expectStatus(readOnly("POST", operation(3, "DELETE"), R"({"action":"START"})"), 403, 5062);
    // An action other than "START".
    expectStatus(full("POST", operation(3, "DELETE"), R"({"action":"start"})"), 400, 5065);
    // The operating-system drive without confirmation and with a false one.
    for (const char* body :
         {R"({"action":"START","parameters":{"purgeCache":true}})",
          R"({"action":"START","parameters":{"isDestructive":false,"purgeCache":true}})"}) {
        SCOPED_TRACE(body);
        HttpResponse answer = full("POST", operation(0, "DELETE"), body);
        expectStatus(answer, 400, 5054);
        EXPECT_NE(std::string::npos,
                  answer.body.find("This is an OS Drive. Virtual Drive cannot be deleted"));
    }
    // A drive whose operating-system check cannot be made counts as the
    // operating-system drive.
    ASSERT_EQ(0, control("fail 0 1/12 3 count=1"));
    // Drive 3 does not hold the operating system, yet it is refused with 5054 like drive 0,
    // because a check without an answer is taken as a yes. count=1 plants the failure for one
    // occurrence, so the requests further down meet the normal check.
    expectStatus(
        full("POST", operation(3, "DELETE"), R"({"action":"START","parameters":{"purgeCache":true}})"), 400,
        5054);
    // A text in place of the confirmation is refused for its kind, on the
    // operating-system drive too; on a Brimlok controller "purgeCache" is
    // required, beside the descriptor's own "isDestructive" as well.
    const struct {
        int target;
        const char* body;
        const char* named;
    } refused[] = {
        {0, R"({"action":"START","parameters":{"isDestructive":"true","purgeCache":true}})",
         R"("parameters.isDestructive" takes true or false; given "true")"},
        {3, R"({"action":"START"})", R"("parameters.purgeCache" takes true or false; given nothing)"},
        {3, R"({"action":"START","parameters":{"isDestructive":false}})",
         R"("parameters.purgeCache" takes true or false; given nothing)"},
        {3, R"({"action":"START","parameters":{"purgeCache":"true"}})",
         R"("parameters.purgeCache" takes true or false; given "true")"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.body);
        const HttpResponse answer = full("POST", operation(c.target, "DELETE"), c.body);
        // Both entries carry 5065: the first is the refusal as a whole, the second describes the
        // one parameter. For drive 0 the answer is 5065 and not 5054, so the kind of the value is
        // checked before the operating-system drive is considered.
        expectStatus(answer, 400, 5065);
        json::Object body = parse(answer);
        EXPECT_EQ(5065, numberOf(body["status"][1]["code"])) << answer.body;
        EXPECT_EQ(c.named, textOf(body["status"][1]["description"])) << answer.body;
    }
    EXPECT_EQ(deletes, traced(DELETE_COMMAND)) << tracedLines(DELETE_COMMAND);
    EXPECT_EQ(200, full("GET", C + "/virtualdrives/0").status);
    EXPECT_EQ(200, full("GET", C + "/virtualdrives/3").status);
}

TEST_F(VirtualDriveOperationsE2E, DeleteWithPurgeRemovesTheDrive)
{
    // Drive 5 is not the operating-system drive; "isDestructive" changes nothing.
    const HttpResponse answer =
        full("POST", operation(5, "DELETE"), R"({"action":"START","parameters":{"purgeCache":true}})");
    expectStatus(answer, 200, 0);
    // The reference of drive 5 in mailbox bytes 0-3, the purge flag in byte 4.
    const std::regex sent(std::string(DELETE_COMMAND) + ".*mbox=0500....01");
    // A byte is two hex digits in the trace: 0500 is the target id 5 with its low byte first, the
    // four dots leave bytes 2 and 3 open, and 01 is the purge flag.
    EXPECT_TRUE(std::regex_search(tracedLines(DELETE_COMMAND), sent)) << tracedLines(DELETE_COMMAND);
    // (a foreign drive of the controller would import under the freed target
    // id, so the list is asked)
    EXPECT_TRUE(eventually([&] {
        // The status is checked along with the name, since an error answer would not hold "flash"
        // either and would pass for a finished deletion.
        const HttpResponse list = full("GET", C + "/virtualdrives");
        return list.status == 200 && list.body.find("\"flash\"") == std::string::npos;
    }));
}

TEST_F(VirtualDriveOperationsE2E, HideAndShowAgain)
{
    const std::string path = operation(2, "HIDE");
    HttpResponse answer = full("GET", path);
    ASSERT_EQ(200, answer.status) << answer.body;
    json::Object body = parse(answer);
    json::Object value = body["value"];
    EXPECT_EQ((std::vector<std::string>{"self", "upon", "properties"}), memberNames(value));
    json::Object properties = value["properties"];
    EXPECT_EQ((std::vector<std::string>{"type", "subType", "action", "isAllowed", "isRebootRequired", "state",
                                        "isProgressAvailable"}),
              memberNames(properties));
    EXPECT_EQ("tf", allowed(answer));
    EXPECT_EQ("ff", allowed(readOnly("GET", path)));

    // The read-only session sends nothing.
    const std::size_t hides = traced(HIDE_COMMAND);
    expectStatus(readOnly("POST", path, R"({"action":"ENABLE"})"), 403, 5062);
    expectStatus(full("POST", path, R"({"action":"enable"})"), 400, 5065);
    EXPECT_EQ(hides, traced(HIDE_COMMAND));

    expectStatus(full("POST", path, R"({"action":"ENABLE"})"), 200, 0);
    EXPECT_EQ(hides + 1, traced(HIDE_COMMAND));
    EXPECT_TRUE(eventually([&] { return allowed(full("GET", path)) == "ft"; }));

    const std::size_t unhides = traced(UNHIDE_COMMAND);
    // Showing the drive again also puts drive 2 back to the state in which the other tests expect
    // it.
    expectStatus(full("POST", path, R"({"action":"DISABLE"})"), 200, 0);
    EXPECT_EQ(unhides + 1, traced(UNHIDE_COMMAND));
    EXPECT_TRUE(eventually([&] { return allowed(full("GET", path)) == "tf"; }));
}

TEST_F(VirtualDriveOperationsE2E, HideAnsweredWith120CountsAsDone)
{
    // Makes the next hide command answer status 120. The request then counts as done with HTTP
    // 200, but the code in the body is not 0, so the two have to be checked separately.
    ASSERT_EQ(0, control("fail 0 0x03040020 120 count=1"));
    const HttpResponse answer = full("POST", operation(1, "HIDE"), R"({"action":"ENABLE"})");
    EXPECT_EQ(200, answer.status) << answer.body;
    json::Object body = parse(answer);
    EXPECT_NE(0, numberOf(body["status"][0]["code"])) << answer.body;
    // Unhiding answered with 120 is a failure (of a drive hidden first).
    const std::string path = operation(1, "HIDE");
    // The answer 120 was planted, so the drive may not be hidden in the simulator at all. If HIDE
    // still offers ENABLE, a second request, met by no planted failure, hides it, because the
    // check below needs a drive that is hidden.
    if (allowed(full("GET", path)) == "tf") {
        EXPECT_EQ(200, full("POST", path, R"({"action":"ENABLE"})").status);
    }
    ASSERT_TRUE(eventually([&] { return allowed(full("GET", path)) == "ft"; })) << full("GET", path).body;
    ASSERT_EQ(0, control("fail 0 0x03040030 120 count=1"));
    // The same status 120 that passes for hiding is an error with HTTP 500 here, so the exception
    // belongs to the hide command.
    EXPECT_EQ(500, full("POST", operation(1, "HIDE"), R"({"action":"DISABLE"})").status);
}

TEST_F(VirtualDriveOperationsE2E, HideNeedsTheControllersSupport)
{
    // Clears the bit of the controller record that stands for support of hiding. Once the
    // repository has read the record again, GET and POST both answer 400 with 5002.
    ASSERT_EQ(0, control("override 0 record=ctrlInfo offset=0x5E6 bit=5 value=0"));
    const std::size_t reads = traced("dcmd=0x03020000");
    EXPECT_TRUE(eventually([&] { return full("GET", operation(1, "HIDE")).status == 400; }));
    expectStatus(full("GET", operation(1, "HIDE")), 400, 5002);
    expectStatus(full("POST", operation(1, "HIDE"), R"({"action":"ENABLE"})"), 400, 5002);
    EXPECT_EQ(reads, traced("dcmd=0x03020000"));
    // Removed, then written again with the controller's own value, which
    // raises the event that makes the repository read it again.
    ASSERT_EQ(0, control("overrides 0 remove 1"));
    ASSERT_EQ(0, control("override 0 record=ctrlInfo offset=0x5E6 bit=5 value=1"));
    EXPECT_TRUE(eventually([&] { return full("GET", operation(1, "HIDE")).status == 200; }))
        << full("GET", operation(1, "HIDE")).body;
}

} // namespace

namespace {

TEST_F(VirtualDriveOperationsE2E, EraseStartsAdvancesAndStops)
{
    const std::string path = operation(2, "ERASE");
    HttpResponse answer = full("GET", path);
    ASSERT_EQ(200, answer.status) << answer.body;
    json::Object body = parse(answer);
    json::Object value = body["value"];
    EXPECT_EQ((std::vector<std::string>{"self", "upon", "parameters", "properties"}), memberNames(value));
    EXPECT_EQ("NOT-RUNNING", textOf(value["properties"]["state"]));
    EXPECT_EQ("tf", allowed(answer));
    EXPECT_EQ("ff", allowed(readOnly("GET", path)));

    const std::size_t starts = traced("dcmd=0x03130100");
    expectStatus(readOnly("POST", path, R"({"action":"START","parameters":{"eraseType":"SIMPLE"}})"), 403,
                 5062);
    // Unlike DELETE, ERASE answers a wrong action with 5002. The type of erase is required and its
    // case counts: no parameters and "simple" are refused alike.
    expectStatus(full("POST", path, R"({"action":"start"})"), 400, 5002);
    expectStatus(full("POST", path, R"({"action":"START"})"), 400, 5002);
    expectStatus(full("POST", path, R"({"action":"START","parameters":{"eraseType":"simple"}})"), 400, 5002);
    // The operating-system drive, unconfirmed.
    expectStatus(
        full("POST", operation(0, "ERASE"), R"({"action":"START","parameters":{"eraseType":"SIMPLE"}})"), 400,
        5054);
    // A drive whose operating-system check fails counts as that drive.
    ASSERT_EQ(0, control("fail 0 1/12 3 count=1"));
    expectStatus(full("POST", path, R"({"action":"START","parameters":{"eraseType":"NORMAL"}})"), 400, 5054);
    EXPECT_EQ(starts, traced("dcmd=0x03130100"));

    // This start passes although it confirms nothing: the planted failure was used up by the
    // request before, so the check finds that drive 2 is not the operating-system drive.
    expectStatus(full("POST", path, R"({"action":"START","parameters":{"eraseType":"THOROUGH"}})"), 200, 0);
    // Target id 2 in byte 0, erase type 2 in byte 4, delete-after-erase 0 in byte 7.
    EXPECT_TRUE(std::regex_search(tracedLines("dcmd=0x03130100"), std::regex("mbox=0200....02....00")))
        << tracedLines("dcmd=0x03130100");
    // Moves the simulated erase on by three steps, so that there is progress to report. The wait
    // asks for the percentage too, since the state alone would not show that progress is answered.
    ASSERT_EQ(0, control("tick 3"));
    ASSERT_TRUE(eventually([&] {
        const HttpResponse running = full("GET", path);
        return running.body.find("\"ONGOING\"") != std::string::npos &&
               running.body.find("\"percentage\"") != std::string::npos;
    })) << full("GET", path).body;

    expectStatus(full("POST", path, R"({"action":"STOP"})"), 200, 0);
    EXPECT_TRUE(
        eventually([&] { return full("GET", path).body.find("\"NOT-RUNNING\"") != std::string::npos; }));
}

} // namespace

namespace {

// The descriptor's "state" and "isAllowed" as "STATE tfft".
std::string stateAndAllowed(const HttpResponse& answer)
{
    // An error becomes a text such as "HTTP 400" instead of being parsed for members it lacks. A
    // poll then just sees no match and asks again, and a failed comparison prints the status.
    if (answer.status != 200) {
        return "HTTP " + std::to_string(answer.status);
    }
    json::Object body = parse(answer);
    const json::Array& flags = body["value"]["properties"]["isAllowed"];
    std::string letters;
    for (const auto& flag : flags) {
        letters += static_cast<const json::Boolean&>(flag).Value() ? 't' : 'f';
    }
    return textOf(body["value"]["properties"]["state"]) + " " + letters;
}

TEST_F(VirtualDriveOperationsE2E, ConsistencyCheckRunsPausesResumesAndStops)
{
    const std::string path = operation(4, "CONSISTENCY-CHECK");
    // Four letters, read from the states below: "tfff" at rest offers START, "fttf" while running
    // offers STOP and PAUSE, "ftft" when paused offers STOP and RESUME. STOP is the second letter
    // because it is offered in both active states.
    EXPECT_EQ("NOT-RUNNING tfff", stateAndAllowed(full("GET", path)));
    EXPECT_EQ("NOT-RUNNING ffff", stateAndAllowed(readOnly("GET", path)));
    const std::size_t starts = traced("dcmd=0x03050100");
    expectStatus(readOnly("POST", path, R"({"action":"START"})"), 403, 5062);
    // Actions the drive's state does not support: the client's to mend.
    expectStatus(full("POST", path, R"({"action":"RESUME"})"), 400, 69636);
    // The action is known but does not fit the idle state, hence 69636; a name that is no action,
    // such as the lower-case "start", is answered with 2.
    expectStatus(full("POST", path, R"({"action":"STOP"})"), 400, 69636);
    // An unknown action sends nothing and is refused.
    expectStatus(full("POST", path, R"({"action":"start"})"), 400, 2);
    EXPECT_EQ(starts, traced("dcmd=0x03050100"));

    expectStatus(full("POST", path, R"({"action":"START"})"), 200, 0);
    // The mailbox starts with the target id, low byte first, so drive 4 is written as 0400.
    EXPECT_TRUE(std::regex_search(tracedLines("dcmd=0x03050100"), std::regex("mbox=0400")))
        << tracedLines("dcmd=0x03050100");
    ASSERT_EQ(0, control("tick 2"));
    ASSERT_TRUE(eventually([&] { return stateAndAllowed(full("GET", path)) == "ONGOING fttf"; }))
        << full("GET", path).body;
    HttpResponse answer = full("GET", path);
    json::Object body = parse(answer);
    json::Object progress = body["value"]["properties"]["progress"];
    EXPECT_GT(numberOf(progress["percentage"]["value"]), 0) << answer.body;
    expectStatus(full("POST", path, R"({"action":"START"})"), 400, 69636);

    expectStatus(full("POST", path, R"({"action":"PAUSE"})"), 200, 0);
    EXPECT_TRUE(std::regex_search(tracedLines("dcmd=0x03120200"), std::regex("mbox=0400....00")))
        << tracedLines("dcmd=0x03120200");
    ASSERT_TRUE(eventually([&] { return stateAndAllowed(full("GET", path)) == "PAUSED ftft"; }))
        << full("GET", path).body;
    expectStatus(full("POST", path, R"({"action":"RESUME"})"), 200, 0);
    ASSERT_TRUE(eventually([&] { return stateAndAllowed(full("GET", path)) == "ONGOING fttf"; }))
        << full("GET", path).body;
    expectStatus(full("POST", path, R"({"action":"STOP"})"), 200, 0);
    EXPECT_TRUE(eventually([&] { return stateAndAllowed(full("GET", path)) == "NOT-RUNNING tfff"; }))
        << full("GET", path).body;
}

TEST_F(VirtualDriveOperationsE2E, InitializationStartsOnlyWhereAllowed)
{
    const std::string path = operation(1, "INITIALIZATION");
    HttpResponse answer = full("GET", path);
    ASSERT_EQ(200, answer.status) << answer.body;
    json::Object body = parse(answer);
    EXPECT_EQ((std::vector<std::string>{"value", "status"}), memberNames(body));
    // Five letters: at rest the first and third are offered, the two ways to start; while running
    // the text is "ftfff", the second being STOP.
    EXPECT_EQ("NOT-RUNNING tftff", stateAndAllowed(answer));
    EXPECT_EQ("NOT-RUNNING fffff", stateAndAllowed(readOnly("GET", path)));

    const std::size_t starts = traced("dcmd=0x03060100");
    expectStatus(readOnly("POST", path, R"({"action":"FAST"})"), 403, 5062);
    expectStatus(full("POST", path, R"({})"), 400, 2);
    // Drive 0 holds the operating system and the request confirms nothing, hence 5054. With "true"
    // as a text the kind of the value is refused first, with code 2 where DELETE answers 5065.
    expectStatus(full("POST", operation(0, "INITIALIZATION"), R"({"action":"FAST"})"), 400, 5054);
    // A text in place of the confirmation is refused for its kind.
    expectStatus(full("POST", operation(0, "INITIALIZATION"),
                      R"({"action":"START","parameters":{"isDestructive":"true"}})"),
                 400, 2);
    ASSERT_EQ(0, control("fail 0 1/12 3 count=1"));
    expectStatus(full("POST", path, R"({"action":"FAST"})"), 400, 5054);
    EXPECT_EQ(starts, traced("dcmd=0x03060100"));

    expectStatus(full("POST", path, R"({"action":"FAST"})"), 200, 0);
    // Target id 1, the fast kind 0 in byte 4.
    EXPECT_TRUE(std::regex_search(tracedLines("dcmd=0x03060100"), std::regex("mbox=0100....00")))
        << tracedLines("dcmd=0x03060100");
    ASSERT_EQ(0, control("tick 2"));
    ASSERT_TRUE(eventually([&] { return stateAndAllowed(full("GET", path)) == "ONGOING ftfff"; }))
        << full("GET", path).body;
    expectStatus(full("POST", path, R"({"action":"STOP"})"), 200, 0);
    EXPECT_EQ(1u, traced("dcmd=0x03060200"));
    EXPECT_TRUE(eventually([&] { return stateAndAllowed(full("GET", path)) == "NOT-RUNNING tftff"; }))
        << full("GET", path).body;
}

TEST_F(VirtualDriveOperationsE2E, BackgroundInitializationFromTheDrivesRecord)
{
    const std::string path = operation(3, "BACKGROUND-CONSISTENCY-CHECK");
    EXPECT_EQ("NOT-RUNNING ffff", stateAndAllowed(full("GET", path)));
    expectStatus(full("GET", C + "/virtualdrives/1a/operations/BACKGROUND-CONSISTENCY-CHECK"), 404, 5002);
    // A running background initialization at half way, 100 seconds in.
    ASSERT_EQ(0, control("override 0 record=ldInfo device=3 offset=264 width=4 value=2"));
    // The value packs two numbers: 6586368 = 100 * 65536 + 32768. The upper 16 bits are the 100
    // seconds elapsed, answered as 1 minute 40 seconds, and the lower 16 bits the progress, 32768
    // of 65535, about 50 percent.
    ASSERT_EQ(0, control("override 0 record=ldInfo device=3 offset=272 width=4 value=6586368"));
    ASSERT_TRUE(eventually([&] { return stateAndAllowed(full("GET", path)) == "ONGOING ftft"; }))
        << full("GET", path).body;
    EXPECT_EQ("ONGOING ffff", stateAndAllowed(readOnly("GET", path)));
    HttpResponse answer = full("GET", path);
    json::Object body = parse(answer);
    json::Object progress = body["value"]["properties"]["progress"];
    // Minute and second are answered as texts, the percentage as a number. The percentage is
    // compared with a tolerance because 32768 is not exactly half of 65535.
    EXPECT_EQ("1", textOf(progress["elapsedTime"]["minute"])) << answer.body;
    EXPECT_EQ("40", textOf(progress["elapsedTime"]["second"])) << answer.body;
    EXPECT_NEAR(50.0, numberOf(progress["percentage"]["value"]), 0.01) << answer.body;

    const std::size_t stops = traced("dcmd=0x03050200");
    expectStatus(readOnly("POST", path, R"({"action":"STOP"})"), 403, 5062);
    expectStatus(full("POST", path, R"({})"), 400, 2);
    // START is not allowed while a background initialization runs: refused,
    // nothing sent.
    expectStatus(full("POST", path, R"({"action":"START"})"), 400, 69636);
    EXPECT_EQ(stops, traced("dcmd=0x03050200"));
    // STOP of a running background initialization is the check's stop
    // command (the simulator refuses it: no such operation runs there).
    full("POST", path, R"({"action":"STOP"})");
    // The answer to the STOP is not looked at, because the simulator refuses the command; the
    // count shows that it was sent, and sent once.
    EXPECT_EQ(stops + 1, traced("dcmd=0x03050200"));
    // The drive's own values again.
    ASSERT_EQ(0, control("override 0 record=ldInfo device=3 offset=264 width=4 value=0"));
    ASSERT_EQ(0, control("override 0 record=ldInfo device=3 offset=272 width=4 value=0"));
}

} // namespace

namespace {

TEST_F(VirtualDriveOperationsE2E, LocateOffersAndSendsTheLocateTime)
{
    const std::string path = operation(1, "LOCATE");
    HttpResponse answer = full("GET", path);
    ASSERT_EQ(200, answer.status) << answer.body;
    json::Object body = parse(answer);
    json::Object value = body["value"];
    EXPECT_EQ((std::vector<std::string>{"self", "upon", "parameters", "properties"}), memberNames(value));
    // The configured 300 seconds, bounded by the command's one byte.
    EXPECT_EQ(255, numberOf(value["parameters"]["maxLocateTimeInSec"]));
    EXPECT_EQ("NONE tt", stateAndAllowed(answer));
    EXPECT_EQ("NONE ff", stateAndAllowed(readOnly("GET", path)));

    const std::size_t starts = traced("dcmd=0x030A0100");
    expectStatus(readOnly("POST", path, R"({"action":"START"})"), 403, 5062);
    // An unknown action, or a time that is no number from 0 to the
    // descriptor's maximum, is refused with nothing sent.
    for (const char* refused :
         {R"({"action":"BLINK"})", R"({"action":"START","parameters":{"locateTimeInSec":-5}})",
          R"({"action":"START","parameters":{"locateTimeInSec":256}})",
          R"({"action":"START","parameters":{"locateTimeInSec":300}})",
          R"({"action":"START","parameters":{"locateTimeInSec":301}})",
          R"({"action":"START","parameters":{"locateTimeInSec":"abc"}})",
          // The command counts whole seconds: a fraction is refused, never cut.
          R"({"action":"START","parameters":{"locateTimeInSec":12.9}})",
          R"({"action":"START","parameters":{"locateTimeInSec":0.25}})",
          R"({"action":"START","parameters":{"locateTimeInSec":0.5}})",
          R"({"action":"START","parameters":{"locateTimeInSec":0.9999}})"}) {
        // Refusal with code 2 covers the configured 300 seconds too, because the command's one
        // byte ends at 255; 256 is the first value that would no longer fit.
        expectStatus(full("POST", path, refused), 400, 2);
    }
    EXPECT_EQ(starts, traced("dcmd=0x030A0100"));
    // Whole seconds, up to the descriptor's longest.
    struct Case {
        const char* body;
        // The mailbox expected: target id 1 as 0100, then the seconds in byte 2. 12 is 0C, and 255
        // is FF, the largest the byte holds.
        const char* mailbox;
    } cases[] = {
        {R"({"action":"START","parameters":{"locateTimeInSec":12}})", "mbox=01000C00"},
        {R"({"action":"START","parameters":{"locateTimeInSec":255}})", "mbox=0100FF00"},
        {R"({"action":"START","parameters":{"locateTimeInSec":0}})", "mbox=01000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        // Counted by mailbox and afresh for each case. A text like "mbox=01000000" carries no
        // command code, so other commands for drive 1 could have left the same one in the trace
        // earlier.
        const std::size_t sent = traced(c.mailbox);
        expectStatus(full("POST", path, c.body), 200, 0);
        EXPECT_EQ(sent + 1, traced(c.mailbox)) << tracedLines("dcmd=0x030A0100");
    }
    expectStatus(full("POST", path, R"({"action":"STOP"})"), 200, 0);
    EXPECT_EQ(1u, traced("dcmd=0x030A0200"));
}

TEST_F(VirtualDriveOperationsE2E, ModifyOffersDisableToTheReadOnlySession)
{
    const std::string path = operation(1, "MODIFY");
    HttpResponse answer = full("GET", path);
    ASSERT_EQ(200, answer.status) << answer.body;
    json::Object body = parse(answer);
    json::Object properties = body["value"]["properties"];
    EXPECT_EQ((std::vector<std::string>{"type", "subType", "action", "isAllowed", "isRebootRequired", "state",
                                        "isProgressAvailable"}),
              memberNames(properties));
    // The sessions are offered opposite actions here. The read-only one is not refused everything,
    // as it is in the other descriptors, but keeps the second action, DISABLE.
    EXPECT_EQ("NONE tf", stateAndAllowed(answer));
    EXPECT_EQ("NONE ft", stateAndAllowed(readOnly("GET", path)));
}

} // namespace

namespace {

// The target ids of the SSD-cache list the simulator received last.
std::string lastSscdList(const std::string& traceLines)
{
    // The last "data=" in the text belongs to the latest write. The five characters of "data=" are
    // skipped and the rest up to the line's newline returned, so a line ending in "data=0D00"
    // gives "0D00"; without a "data=" the result is empty.
    const std::size_t at = traceLines.rfind("data=");
    return at == std::string::npos ? std::string()
                                   : traceLines.substr(at + 5, traceLines.find('\n', at) - at - 5);
}

TEST_F(VirtualDriveOperationsE2E, TorvaneAssignsAndUnassigns)
{
    // The controller supports SSD-cache association (ldOperations bit 16).
    ASSERT_EQ(0, control("override 0 record=ctrlInfo offset=0x5E6 bit=0 value=1"));
    const std::string path = operation(2, "TORVANE");
    ASSERT_TRUE(eventually([&] { return stateAndAllowed(full("GET", path)) == "NONE tf"; }))
        << full("GET", path).body;
    EXPECT_EQ("NONE ft", stateAndAllowed(full("GET", operation(1, "TORVANE"))));
    // The SSD-cache drive itself is offered nothing.
    EXPECT_EQ("NONE ff", stateAndAllowed(full("GET", operation(4, "TORVANE"))));
    EXPECT_EQ("NONE ff", stateAndAllowed(readOnly("GET", path)));

    const std::size_t writes = traced("dcmd=0x03100100");
    expectStatus(readOnly("POST", path, R"({"action":"ASSIGN"})"), 403, 5062);
    expectStatus(full("POST", path, R"({"action":"assign"})"), 400, 5002);
    expectStatus(full("POST", path, R"({})"), 400, 5002);
    // Unassigning a drive that is not in the list is not offered: refused,
    // nothing written.
    expectStatus(full("POST", path, R"({"action":"UNASSIGN"})"), 400, 69636);
    EXPECT_EQ(writes, traced("dcmd=0x03100100"));

    // The write replaces the whole list, so the drives already in it have to be sent along with
    // the new one.
    expectStatus(full("POST", path, R"({"action":"ASSIGN"})"), 200, 0);
    // size 14, count 3, reserved, then the cached drive 1, the cache drive 4 and drive 2.
    EXPECT_EQ("0E00000003000000000000010402", lastSscdList(tracedLines("dcmd=0x03100100")));
    // Unassigning is refused for a drive the repository does not yet see in the list, so the test
    // has to wait for that before it goes on.
    ASSERT_TRUE(eventually([&] { return stateAndAllowed(full("GET", path)) == "NONE ft"; }))
        << full("GET", path).body;
    expectStatus(full("POST", path, R"({"action":"UNASSIGN"})"), 200, 0);
    // The size is 11 bytes of header and one byte per drive: 11 + 2 = 13, written 0D. Drive 2 is
    // gone while 1 and 4 stay, so removing a drive leaves the others untouched.
    EXPECT_EQ("0D000000020000000000000104", lastSscdList(tracedLines("dcmd=0x03100100")));
    ASSERT_TRUE(eventually([&] { return stateAndAllowed(full("GET", path)) == "NONE tf"; }));
}

TEST_F(VirtualDriveOperationsE2E, ConcurrentAssignmentsKeepEachOther)
{
    ASSERT_EQ(0, control("override 0 record=ctrlInfo offset=0x5E6 bit=0 value=1"));
    for (int round = 0; round < 5; ++round) {
        for (const char* action : {"ASSIGN", "UNASSIGN"}) {
            const std::string body = std::string(R"({"action":")") + action + "\"}";
            HttpResponse first;
            HttpResponse second;
            // Both requests change the same list, which is written back whole. If they overlapped
            // unguarded, the later write would drop the drive the other had just added, although
            // both answered 200.
            std::thread one([&] { first = full("POST", operation(3, "TORVANE"), body); });
            std::thread two([&] { second = full("POST", operation(2, "TORVANE"), body); });
            // Each thread writes to its own response, and those are read after both joins; the
            // lambdas hold references, so the threads must also end before the variables go out of
            // scope.
            one.join();
            two.join();
            EXPECT_EQ(200, first.status) << first.body;
            EXPECT_EQ(200, second.status) << second.body;
            const std::string expected = std::string(action) == "ASSIGN" ? "NONE ft" : "NONE tf";
            // Both drives have to show the new state in the same poll; a lost change would keep
            // one of them on the old letters until the time runs out.
            EXPECT_TRUE(eventually([&] {
                return stateAndAllowed(full("GET", operation(3, "TORVANE"))) == expected &&
                       stateAndAllowed(full("GET", operation(2, "TORVANE"))) == expected;
            })) << action
                << " round " << round;
        }
    }
}

} // namespace

namespace {

TEST_F(VirtualDriveOperationsE2E, OperationsListGathersTheDescriptors)
{
    // A query is no part of the operations' URIs.
    const std::string path = C + "/virtualdrives/1/operations?x=/a";
    HttpResponse answer = full("GET", path);
    ASSERT_EQ(200, answer.status) << answer.body;
    json::Object body = parse(answer);
    EXPECT_EQ((std::vector<std::string>{"status", "count", "values"}), memberNames(body));
    const json::Array& values = body["values"];
    std::vector<std::string> types;
    for (const auto& value : values) {
        json::Object descriptor = value;
        types.push_back(textOf(descriptor["properties"]["type"]));
        const std::string self = textOf(descriptor["self"]["uri"]);
        // The query "x=/a" holds a slash, so links built by cutting the request at its last one
        // would come out wrong; the self link has to be free of the query.
        EXPECT_EQ(std::string::npos, self.find('?')) << self;
        EXPECT_NE(std::string::npos, self.find("/virtualdrives/1/operations/" + types.back())) << self;
        EXPECT_EQ(self.substr(0, self.find("/operations/")), textOf(descriptor["upon"]["uri"]));
    }
    // The order is fixed, and all ten operations are listed for drive 1 whether or not an action
    // is allowed at present.
    EXPECT_EQ(
        (std::vector<std::string>{"DELETE", "ERASE", "LOCATE", "CONSISTENCY-CHECK", "INITIALIZATION",
                                  "BACKGROUND-CONSISTENCY-CHECK", "TORVANE", "EXPANSION", "MODIFY", "HIDE"}),
        types);
    EXPECT_EQ(static_cast<double>(values.Size()), numberOf(body["count"]));

    // The read-only session is offered nothing but MODIFY's DISABLE.
    answer = readOnly("GET", C + "/virtualdrives/1/operations");
    ASSERT_EQ(200, answer.status) << answer.body;
    body = parse(answer);
    const json::Array& readOnlyValues = body["values"];
    for (const auto& value : readOnlyValues) {
        json::Object descriptor = value;
        const std::string type = textOf(descriptor["properties"]["type"]);
        const json::Array& flags = descriptor["properties"]["isAllowed"];
        std::string letters;
        for (const auto& flag : flags) {
            letters += static_cast<const json::Boolean&>(flag).Value() ? 't' : 'f';
        }
        // The expected text is as long as the answered one, since the number of actions differs:
        // HIDE has two letters, INITIALIZATION five.
        EXPECT_EQ(type == "MODIFY" ? "ft" : std::string(letters.size(), 'f'), letters) << type;
    }
}

TEST_F(VirtualDriveOperationsE2E, OperationsListOfAnExposedDriveIsNotFound)
{
    // Turns drive 4 into an exposed one by setting a bit in its record. Its operations list is
    // then refused with 400 and 69634, the same answer that the GET of an exposed drive itself
    // gives.
    ASSERT_EQ(0, control("override 0 record=ldInfo device=4 offset=52 bit=2 value=1"));
    ASSERT_TRUE(eventually([&] { return full("GET", C + "/virtualdrives/4/operations").status == 400; }));
    expectStatus(full("GET", C + "/virtualdrives/4/operations"), 400, 69634);
    ASSERT_EQ(0, control("override 0 record=ldInfo device=4 offset=52 bit=2 value=0"));
}

} // namespace

namespace {

TEST_F(VirtualDriveOperationsE2E, FirstOperationsListReadsSevenDescriptors)
{
    // A query holding "/" selects nothing of the list itself.
    HttpResponse answer = full("GET", C + "/virtualdrives/1/operations1?q=/operations1");
    ASSERT_EQ(200, answer.status) << answer.body;
    json::Object body = parse(answer);
    // The same kind of list under another name: the descriptors are in operations, not in values.
    EXPECT_EQ((std::vector<std::string>{"status", "count", "operations"}), memberNames(body));
    const json::Array& operations = body["operations"];
    std::vector<std::string> types;
    for (const auto& element : operations) {
        json::Object descriptor = element;
        types.push_back(textOf(descriptor["properties"]["type"]));
    }
    // Compared with the list under "operations", BACKGROUND-CONSISTENCY-CHECK, MODIFY and HIDE are
    // not there; the others keep their order.
    EXPECT_EQ((std::vector<std::string>{"DELETE", "ERASE", "LOCATE", "CONSISTENCY-CHECK", "INITIALIZATION",
                                        "TORVANE", "EXPANSION"}),
              types);
    EXPECT_EQ(static_cast<double>(operations.Size()), numberOf(body["count"]));
    answer = readOnly("GET", C + "/virtualdrives/1/operations1");
    ASSERT_EQ(200, answer.status) << answer.body;
    expectStatus(full("GET", "/servers/0/controllers/1a/virtualdrives/1/operations1"), 404, 69633);
}

} // namespace

namespace {

TEST_F(VirtualDriveOperationsE2E, ExpansionDescriptorAndReconstructionProgress)
{
    // Drive 3 fills its drive group: nothing to grow into.
    const std::string path = operation(3, "EXPANSION");
    HttpResponse answer = full("GET", path);
    ASSERT_EQ(200, answer.status) << answer.body;
    json::Object body = parse(answer);
    json::Object value = body["value"];
    // No parameters member here: a size to grow into is offered where the drive group has free
    // space, as the next test shows for drive 2.
    EXPECT_EQ((std::vector<std::string>{"self", "upon", "properties"}), memberNames(value));
    json::Object properties = value["properties"];
    EXPECT_EQ((std::vector<std::string>{"type", "subType", "action", "isRebootRequired",
                                        "isProgressAvailable", "isAllowed", "state"}),
              memberNames(properties));
    const json::Array& reboot = properties["isRebootRequired"];
    EXPECT_EQ(2u, reboot.Size());
    EXPECT_EQ("NOT-RUNNING f", stateAndAllowed(answer));

    // A reconstruction of drive 1 a quarter done, 60 seconds in.
    const std::string running = operation(1, "EXPANSION");
    ASSERT_EQ(0, control("override 0 record=ldInfo device=1 offset=264 width=4 value=8"));
    // Packed like the background initialization's word: 3948543 = 60 * 65536 + 16383, so 60
    // seconds elapsed, answered as 1 minute, and 16383 of 65535, about 25 percent. The
    // reconstruction has its own word at offset 280; the other one is at 272.
    ASSERT_EQ(0, control("override 0 record=ldInfo device=1 offset=280 width=4 value=3948543"));
    ASSERT_TRUE(eventually([&] { return stateAndAllowed(full("GET", running)) == "ONGOING f"; }))
        << full("GET", running).body;
    answer = full("GET", running);
    body = parse(answer);
    json::Object progress = body["value"]["properties"]["progress"];
    EXPECT_NEAR(25.0, numberOf(progress["percentage"]["value"]), 0.01) << answer.body;
    EXPECT_EQ("1", textOf(progress["elapsedTime"]["minute"])) << answer.body;
    ASSERT_EQ(0, control("override 0 record=ldInfo device=1 offset=264 width=4 value=0"));
    ASSERT_EQ(0, control("override 0 record=ldInfo device=1 offset=280 width=4 value=0"));
}

} // namespace

namespace {

TEST_F(VirtualDriveOperationsE2E, ExpansionGrowsIntoTheFreeSpace)
{
    const std::string path = operation(2, "EXPANSION");
    HttpResponse answer = full("GET", path);
    ASSERT_EQ(200, answer.status) << answer.body;
    EXPECT_EQ("NOT-RUNNING t", stateAndAllowed(answer));
    json::Object body = parse(answer);
    json::Object storage = body["value"]["parameters"]["newSize"]["storage"];
    EXPECT_EQ((std::vector<std::string>{"value", "unit", "512blocks"}), memberNames(storage));
    // The free space before the expansion, in blocks of 512 bytes. The sizes sent below are worked
    // out from it, and the end of the test compares the space left with it.
    const double freeBefore = numberOf(storage["512blocks"]);
    EXPECT_EQ("NOT-RUNNING f", stateAndAllowed(readOnly("GET", path)));

    const std::size_t sent = traced("dcmd=0x03070100");
    expectStatus(readOnly("POST", path, R"({"action":"START","parameters":{}})"), 403, 5062);
    expectStatus(full("POST", path, R"({"action":"START"})"), 400, 5002);
    // Another action sends nothing and is refused.
    expectStatus(full("POST", path, R"({"action":"GROW","parameters":{}})"), 400, 2);
    // Sizes that would send a percentage of 0 or one cut to a byte.
    for (const char* size : {R"({"value":10,"unit":"gb"})", R"({"value":10,"unit":"XB"})",
                             R"({"512blocks":0})", R"({"value":100,"unit":"PB"})"}) {
        SCOPED_TRACE(size);
        expectStatus(
            full("POST", path,
                 std::string(R"({"action":"START","parameters":{"newSize":{"storage":)") + size + "}}}"),
            400, 5002);
    }
    // A size that is no whole percent of the free space is refused, never rounded to one; nor is
    // one of a tenth and half a block, which cut to whole blocks would be that percent.
    const std::string tenth = std::to_string(static_cast<std::uint64_t>(std::round(freeBefore / 10)));
    // Half a block past the tenth, written in KB: a block is half a KB, so n blocks are n / 2 KB.
    // With a tenth of 100000 blocks the value is 50000.25 KB. %.17g prints enough digits to keep a
    // double exact, so the half block is not lost on the way.
    char halfBlockPast[64];
    std::snprintf(halfBlockPast, sizeof(halfBlockPast), R"({"value":%.17g,"unit":"KB"})",
                  (std::round(freeBefore / 10) + 0.5) / 2);
    for (const std::string& size :
         {std::string(R"({"512blocks":)") +
              std::to_string(static_cast<std::uint64_t>(freeBefore / 10 + 1000)) + "}",
          std::string(R"({"512blocks":)") + std::to_string(static_cast<std::uint64_t>(freeBefore * 2)) + "}",
          std::string(halfBlockPast)}) {
        SCOPED_TRACE(size);
        expectStatus(
            full("POST", path, R"({"action":"START","parameters":{"newSize":{"storage":)" + size + "}}}"),
            400, 5002);
    }
    EXPECT_EQ(sent, traced("dcmd=0x03070100"));

    // The same tenth in whole blocks counts as a whole percent and is accepted, so it was the
    // small excess that was refused above.
    expectStatus(
        full("POST", path,
             R"({"action":"START","parameters":{"newSize":{"storage":{"512blocks":)" + tenth + "}}}}"),
        200, 0);
    // Target id 2, RAID 1, two drives, a percentage, then drives 13 and 14
    // with their sequence numbers.
    EXPECT_TRUE(std::regex_search(tracedLines("dcmd=0x03070100"),
                                  std::regex("data=0200....000102(0[1-9A-F]|[1-9A-F].)0D00....0E00....0000")))
        << tracedLines("dcmd=0x03070100");
    ASSERT_EQ(0, control("tick 2"));
    EXPECT_TRUE(eventually([&] { return stateAndAllowed(full("GET", path)) == "ONGOING f"; }))
        << full("GET", path).body;
    // The reconstruction runs to its end.
    ASSERT_EQ(0, control("tick 40"));
    // Compares the start of the text alone: the letter after NOT-RUNNING depends on whether free
    // space is left, which is not the point here.
    EXPECT_TRUE(eventually([&] { return stateAndAllowed(full("GET", path)).rfind("NOT-RUNNING", 0) == 0; }))
        << full("GET", path).body;
    // The drive grew into part of the free space.
    EXPECT_TRUE(eventually([&] {
        const HttpResponse after = full("GET", path);
        json::Object document = parse(after);
        // Find is used because a descriptor without free space has no parameters, as for drive 3;
        // the poll then answers false and asks again.
        const auto parameters = static_cast<const json::Object&>(document["value"]).Find("parameters");
        if (parameters == static_cast<const json::Object&>(document["value"]).end()) {
            return false;
        }
        json::Object left = parameters->element;
        return numberOf(left["newSize"]["storage"]["512blocks"]) < freeBefore;
    })) << full("GET", path).body;
}

} // namespace

namespace {

TEST_F(VirtualDriveOperationsE2E, EraseWithDeleteAfterwardsRemovesTheDrive)
{
    // This removes drive 3 for good. By default the tests of a suite run in the order they are
    // written, so this one has to stay behind the tests that use drive 3.
    expectStatus(full("POST", operation(3, "ERASE"),
                      R"({"action":"START","parameters":{"eraseType":"SIMPLE","deleteAfterErase":true}})"),
                 200, 0);
    // Delete-after-erase 1 in mailbox byte 7.
    EXPECT_TRUE(std::regex_search(tracedLines("dcmd=0x03130100"), std::regex("mbox=0300....00....01")))
        << tracedLines("dcmd=0x03130100");
    // Forty steps carry the erase to its end; the deletion comes after it, without a delete
    // request from the client.
    ASSERT_EQ(0, control("tick 40"));
    EXPECT_TRUE(eventually([&] {
        const HttpResponse list = full("GET", C + "/virtualdrives");
        return list.status == 200 && list.body.find("\"doomed\"") == std::string::npos;
    }));
}

} // namespace
