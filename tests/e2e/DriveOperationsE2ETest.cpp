// The drive operations end to end: every POST by a full-access session sends
// its command (checked in the simulator's trace) and a GET afterwards shows
// the change; a read-only session reads every descriptor with nothing allowed
// and its POSTs answer 403 without a command. The real program behind nginx
// over the simulator (fixtures/drive-operations-hardware.json), each test on
// drives of its own.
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

// The trailing slash lets callers append the drive number directly.
const std::string C = "/servers/0/controllers/0/physicalDevices/";

// operation(10, "REBUILD") gives "/servers/0/controllers/0/physicalDevices/10/operations/REBUILD".
std::string operation(int drive, const std::string& name)
{
    return C + std::to_string(drive) + "/operations/" + name;
}

std::string action(const std::string& name)
{
    // The name goes in unescaped, so it must be a plain word without quotes or backslashes.
    return "{\"action\": \"" + name + "\"}";
}

// One server and one simulator serve the whole suite, so a change made by one test stays for the
// next. A new test that changes a drive needs a drive no other test changes; the reader's test may
// share them because it only issues GETs.
class DriveOperationsE2E : public e2e::SimulatedSessionsTest {
protected:
    static void SetUpTestSuite()
    {
        // Without accounts no server is started, and both paths below stay unset.
        if (!createAccounts()) {
            return;
        }
        s_socket = e2e::testHome() + "/drive-operations-sim.sock";
        s_trace = e2e::testHome() + "/drive-operations-trace.txt";
        e2e::ServerOptions options = sessionOptions();
        options.files["conf/drovexsim.json"] =
            std::string(ORVIK_E2E_FIXTURES) + "/drive-operations-hardware.json";
        // The server gets the same two paths that trace() reads and control() connects to, so they
        // must be set before startServer.
        options.environment["DROVEX_SIM_TRACE"] = s_trace;
        options.environment["DROVEX_SIM_CONTROL"] = s_socket;
        startServer(options);
    }
    static void TearDownTestSuite()
    {
        // This method hides the base class's teardown, which therefore has to be called by name.
        // It comes before the two files are removed.
        SimulatedSessionsTest::TearDownTestSuite();
        std::remove(s_trace.c_str());
        std::remove(s_socket.c_str());
    }

    static int control(const std::string& line)
    {
        return e2e::simulatorControl(ORVIK_E2E_SIM_CTL, s_socket, line);
    }
    // Waits until the simulator's events reached the repository.
    static void settle() { ASSERT_EQ(0, control("sync")); }
    static std::string trace() { return e2e::readFile(s_trace); }

    // A POST by the full-access session that must succeed and send `command`
    // (the start of its trace line, from "dcmd=").
    static void run(const std::string& path, const std::string& body, const std::string& command)
    {
        // The trace holds the commands of the whole suite, so its length before the POST marks
        // where this request's part begins. Without that offset an equal command from an earlier
        // step would satisfy the search.
        const std::size_t before = trace().size();
        const HttpResponse answer = full("POST", path, body);
        ASSERT_EQ(200, answer.status) << path << " " << body << " " << answer.body;
        // The HTTP status and the first code in the body's status list are checked separately;
        // success is 200 together with 0.
        EXPECT_EQ(0, numberOf(parse(answer)["status"][0]["code"]));
        EXPECT_NE(std::string::npos, trace().find(command, before)) << command;
        // Settling comes last so that a GET right after run() already sees the change in the
        // repository. A failed ASSERT in here ends only this helper, not the calling test.
        settle();
    }
    // The read-only session's POST: 403 with 5062 and no command.
    static void refusedToReader(const std::string& path, const std::string& body)
    {
        const std::size_t before = trace().size();
        const HttpResponse answer = readOnly("POST", path, body);
        EXPECT_EQ(403, answer.status) << path;
        EXPECT_EQ(5062, numberOf(parse(answer)["status"][0]["code"]));
        // Searches for the common start of a command's trace line, so any command at all after the
        // mark fails the check, not just the one the body asks for. On failure the new part of the
        // trace is printed.
        EXPECT_EQ(std::string::npos, trace().find("dcmd=", before)) << trace().substr(before);
    }
    // The descriptor's "properties" for the full-access or read-only session.
    static json::Object properties(const std::string& path, bool fullAccess = true)
    {
        const HttpResponse answer = fullAccess ? full("GET", path) : readOnly("GET", path);
        EXPECT_EQ(200, answer.status) << path << " " << answer.body;
        json::Object body = parse(answer);
        return body["value"]["properties"];
    }
    static std::string stateOf(const std::string& path) { return textOf(properties(path)["state"]); }
    // Keeps the order of the descriptor's list, since the tests compare the flags by position. For
    // REBUILD the first flag is true while nothing runs, and the second and third while it is
    // ongoing.
    static std::vector<bool> allowed(const json::Object& properties)
    {
        std::vector<bool> flags;
        for (const json::UnknownElement& e : static_cast<const json::Array&>(properties["isAllowed"])) {
            flags.push_back(static_cast<const json::Boolean&>(e).Value());
        }
        return flags;
    }
    // Reads the drive itself, not one of its operations. The two have separate states: after a
    // stopped rebuild the operation is NOT-RUNNING while the drive is OFFLINE.
    static json::Object driveDocument(int drive)
    {
        const HttpResponse answer = full("GET", C + std::to_string(drive));
        EXPECT_EQ(200, answer.status);
        json::Object body = parse(answer);
        return body["value"]["properties"];
    }

    static std::string s_socket;
    static std::string s_trace;
};

std::string DriveOperationsE2E::s_socket;
std::string DriveOperationsE2E::s_trace;

TEST_F(DriveOperationsE2E, AReaderSeesEveryDescriptorWithNothingAllowed)
{
    for (int drive : {8, 10, 13, 16}) {
        for (const char* name : {"REBUILD", "PATROL-READ", "COPYBACK", "STATE-CHANGE", "CLEAR", "SECURITY"}) {
            const HttpResponse answer = readOnly("GET", operation(drive, name));
            // Stops at the first failure, because the lines below need a descriptor to parse.
            ASSERT_EQ(200, answer.status) << drive << name << answer.body;
            json::Object body = parse(answer);
            const json::Object& value = body["value"];
            EXPECT_EQ(name, textOf(value["properties"]["type"]));
            // The call in the loop's range still means the helper function; the variable of the
            // same name exists only inside the body.
            for (bool allowed : allowed(value["properties"])) {
                EXPECT_FALSE(allowed) << drive << name;
            }
        }
    }
}

TEST_F(DriveOperationsE2E, RebuildStartedPausedResumedAndStopped)
{
    const std::string path = operation(10, "REBUILD");
    // The extra parentheses keep the commas of the braced list from splitting the macro's
    // arguments. On the next line, (4, false) with round brackets means four false flags.
    EXPECT_EQ((std::vector<bool>{true, false, false, false}), allowed(properties(path)));
    EXPECT_EQ((std::vector<bool>(4, false)), allowed(properties(path, false)));
    refusedToReader(path, action("START"));

    // The mailbox starts with the drive number, low byte first: drive 10 is 0A00.
    run(path, action("START"), "dcmd=0x02040100 dir=0 len=0 mbox=0A000100");
    // The tick moves the simulated rebuild forward so that the percentage is above 0, and settle()
    // then brings that progress into the repository before the GET.
    ASSERT_EQ(0, control("tick"));
    settle();
    json::Object running = properties(path);
    EXPECT_EQ("ONGOING", textOf(running["state"]));
    EXPECT_GT(numberOf(running["progress"]["percentage"]["value"]), 0);
    EXPECT_EQ((std::vector<bool>{false, true, true, false}), allowed(running));

    // Pause and resume share one command code and differ only in the last mailbox byte, 00 here
    // and 01 for the resume below. The expected text must therefore run to that byte.
    run(path, action("PAUSE"), "dcmd=0x020E0100 dir=0 len=0 mbox=0A00010000");
    EXPECT_EQ("PAUSED", stateOf(path));
    run(path, action("RESUME"), "dcmd=0x020E0100 dir=0 len=0 mbox=0A00010001");
    EXPECT_EQ("ONGOING", stateOf(path));
    run(path, action("STOP"), "dcmd=0x02040200 dir=0 len=0 mbox=0A000100");
    EXPECT_EQ("NOT-RUNNING", stateOf(path));
    EXPECT_EQ("OFFLINE", textOf(driveDocument(10)["state"]));
}

TEST_F(DriveOperationsE2E, PatrolReadIsShownOnly)
{
    // Even the full-access session is offered nothing here, unlike the other operations. The trace
    // is then searched from its start, so a read made before this test counts too.
    for (bool fullAccess : {true, false}) {
        const json::Object patrol = properties(operation(8, "PATROL-READ"), fullAccess);
        EXPECT_EQ("NOT-RUNNING", textOf(patrol["state"]));
        EXPECT_EQ((std::vector<bool>(4, false)), allowed(patrol));
    }
    // Read on this controller's generation ("BK").
    EXPECT_NE(std::string::npos, trace().find("dcmd=0x01070100"));
}

TEST_F(DriveOperationsE2E, ClearStartedAndStopped)
{
    const std::string path = operation(16, "CLEAR");
    // This body lacks the isDestructive parameter that the successful START below carries, and the
    // answer is still the reader's 403 with 5062.
    refusedToReader(path, action("START"));
    // Drive 16 is 0x10, hence the mailbox start 1000.
    run(path, "{\"action\": \"START\", \"parameters\": {\"isDestructive\": true}}",
        "dcmd=0x02050100 dir=0 len=0 mbox=10000100");
    ASSERT_EQ(0, control("tick"));
    settle();
    const json::Object running = properties(path);
    EXPECT_EQ("ONGOING", textOf(running["state"]));
    EXPECT_EQ((std::vector<bool>{false, true}), allowed(running));
    EXPECT_GT(numberOf(running["progress"]["percentage"]["value"]), 0);
    run(path, action("STOP"), "dcmd=0x02050200 dir=0 len=0 mbox=10000100");
    EXPECT_EQ("NOT-RUNNING", stateOf(path));
}

TEST_F(DriveOperationsE2E, SecurityEnabled)
{
    const std::string path = operation(13, "SECURITY");
    EXPECT_EQ(std::vector<bool>{true}, allowed(properties(path)));
    EXPECT_EQ(std::vector<bool>{false}, allowed(properties(path, false)));
    refusedToReader(path, action("ENABLE"));
    run(path, action("ENABLE"), "dcmd=0x020C0500 dir=0 len=0 mbox=0D000100");
    EXPECT_EQ(std::vector<bool>{false}, allowed(properties(path)));
    // Once secured the descriptor no longer offers it: refused before
    // anything is sent.
    const HttpResponse again = full("POST", path, action("ENABLE"));
    // The session has the right to write, so the answer is 400 with a code of its own and not the
    // reader's 403 with 5062.
    EXPECT_EQ(400, again.status) << again.body;
    EXPECT_EQ(69636, numberOf(parse(again)["status"][0]["code"]));
}

TEST_F(DriveOperationsE2E, StateChangedOfflineAndBack)
{
    const std::string path = operation(17, "STATE-CHANGE");
    const std::string offline = "{\"action\": \"START\", \"parameters\": {\"state\": \"OFFLINE\"}}";
    refusedToReader(path, offline);
    // Both directions use the same command for drive 17 (0x11); the last four digits carry the
    // target state, 1000 for OFFLINE and 1800 for ONLINE.
    run(path, offline, "dcmd=0x02030100 dir=0 len=0 mbox=110001001000");
    EXPECT_EQ("OFFLINE", textOf(driveDocument(17)["state"]));
    const HttpResponse answer = full("GET", path);
    json::Object body = parse(answer);
    // The allowed states sit under "parameters", beside the "properties" that the helper returns,
    // so the whole document is parsed here.
    EXPECT_EQ("ONLINE", textOf(body["value"]["parameters"]["allowedState"][0]));
    run(path, "{\"action\": \"START\", \"parameters\": {\"state\": \"ONLINE\"}}",
        "dcmd=0x02030100 dir=0 len=0 mbox=110001001800");
    EXPECT_EQ("ONLINE", textOf(driveDocument(17)["state"]));
}

TEST_F(DriveOperationsE2E, ExposedDrivesAndTheBootDriveConfirmation)
{
    const std::string epd = "{\"action\": \"START\", \"parameters\": {\"state\": \"EPD\"}}";
    const std::string back = "{\"action\": \"START\", \"parameters\": {\"state\": \"UNCONFIGURED-GOOD\"}}";
    // Offered EPD in the EPD behaviour; converted.
    const HttpResponse offer = full("GET", operation(15, "STATE-CHANGE"));
    json::Object offered = parse(offer);
    EXPECT_EQ("EPD", textOf(offered["value"]["parameters"]["allowedState"][0]));
    run(operation(15, "STATE-CHANGE"), epd, "dcmd=0x04070200 dir=0 len=0 mbox=0F000100");
    EXPECT_EQ(
        "UNCONFIGURED-GOOD",
        textOf(parse(full("GET", operation(15, "STATE-CHANGE")))["value"]["parameters"]["allowedState"][0]));
    // Back to unconfigured good: its volume is deleted.
    run(operation(15, "STATE-CHANGE"), back, "dcmd=0x03090000");
    EXPECT_EQ("UNCONFIGURED-GOOD", textOf(driveDocument(15)["state"]));

    // The drive the host boots from: refused without the confirmation.
    run(operation(14, "STATE-CHANGE"), epd, "dcmd=0x04070200 dir=0 len=0 mbox=0E000100");
    // Drive 15 has already put 0x03090000 into the trace, so the check for drive 14 must look only
    // past this mark.
    const std::size_t before = trace().size();
    const HttpResponse refused = full("POST", operation(14, "STATE-CHANGE"), back);
    EXPECT_EQ(400, refused.status);
    EXPECT_EQ(5054, numberOf(parse(refused)["status"][0]["code"]));
    EXPECT_EQ(std::string::npos, trace().find("dcmd=0x03090000", before));
    // The same request as the refused one plus isDestructive. Drive 15 went back without it.
    run(operation(14, "STATE-CHANGE"),
        "{\"action\": \"START\", \"parameters\": {\"state\": \"UNCONFIGURED-GOOD\", \"isDestructive\": "
        "true}}",
        "dcmd=0x03090000");
    EXPECT_EQ("UNCONFIGURED-GOOD", textOf(driveDocument(14)["state"]));
}

TEST_F(DriveOperationsE2E, CopybackOntoAnOfferedDestination)
{
    const std::string path = operation(8, "COPYBACK");
    const HttpResponse descriptor = full("GET", path);
    ASSERT_EQ(200, descriptor.status) << descriptor.body;
    json::Object body = parse(descriptor);
    std::string destination;
    for (const json::UnknownElement& e :
         static_cast<const json::Array&>(body["value"]["parameters"]["allowedElement"])) {
        const std::string uri = textOf(e["element"]["uri"]);
        // Comparing with the slash keeps a number such as 112 from matching. The length check
        // comes first because size() - 3 would wrap around for a shorter text and compare() would
        // throw.
        if (uri.size() >= 3 && uri.compare(uri.size() - 3, 3, "/12") == 0) {
            destination = uri;
        }
    }
    // The uri is sent back exactly as the descriptor offered it, so the test cannot go on without
    // one.
    ASSERT_FALSE(destination.empty()) << descriptor.body;
    const std::string start =
        "{\"action\": \"START\", \"parameters\": {\"element\": {\"uri\": \"" + destination + "\"}}}";
    refusedToReader(path, start);
    // A destination in another form is refused before anything is sent.
    const std::size_t before = trace().size();
    // This uri also ends in "/12", so the drive number alone does not make a destination
    // acceptable.
    const std::string elsewhere = "{\"action\": \"START\", \"parameters\": {\"element\": {\"uri\": "
                                  "\"/servers/0/controllers/3/x/12\"}}}";
    EXPECT_EQ(400, full("POST", path, elsewhere).status);
    // The shortened code covers both the start (0x020B0100) and the stop (0x020B0200) of a
    // copyback.
    EXPECT_EQ(std::string::npos, trace().find("dcmd=0x020B", before));

    // The mailbox names the destination first, drive 12 as 0C00, and then the source, drive 8 as
    // 0800, whose path received the POST.
    run(path, start, "dcmd=0x020B0100 dir=0 len=0 mbox=0C00010008000100");
    EXPECT_EQ("ONGOING", stateOf(path));
    ASSERT_EQ(0, control("tick"));
    settle();
    const json::Object running = properties(path);
    EXPECT_EQ((std::vector<bool>{false, true, true, false}), allowed(running));
    EXPECT_GT(numberOf(running["progress"]["percentage"]["value"]), 0);
    // Pausing names the source drive and uses 0x020E0200, where the rebuild's pause uses
    // 0x020E0100.
    run(path, action("PAUSE"), "dcmd=0x020E0200 dir=0 len=0 mbox=0800010000");
    EXPECT_EQ("PAUSED", stateOf(path));
    // Stops from the paused state without a resume, whereas the rebuild test stops a running
    // operation.
    run(path, action("STOP"), "dcmd=0x020B0200 dir=0 len=0 mbox=08000100");
    EXPECT_EQ("NOT-RUNNING", stateOf(path));
}

} // namespace
