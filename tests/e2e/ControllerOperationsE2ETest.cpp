// The controller operations end to end: the real program behind nginx, the
// repository over the controller simulator with five Brimlok controllers
// (tests/e2e/fixtures/controller-operations-hardware.json), each with four
// online drives and virtual drives 0 and 1:
//   0  extended schedule records (the simulator's default)
//   1  standard schedule records (CtrlInfo adapterOperations3 bit 5 cleared)
//   2  virtual drive 1 holds the operating system
//   3  cleared by a test, 4 failing a clear in a test (a purge, which its
//      descriptor does not allow, is refused)
// Logged-in sessions with full and with read-only access; the simulator's
// trace shows the commands and the records each request sent. A change
// shows in a later GET once the simulator's event has reached the
// repository, so the tests poll a bounded number of times.
#include "ControllerOperationsSession.h"

#include "json/Elements.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <sstream>
#include <unistd.h>

namespace {

using e2e::HttpResponse;
using e2e::memberNames;
using e2e::numberOf;
using e2e::parse;
using e2e::textOf;
using Names = std::vector<std::string>;

// These three constants are the text that sentWith looks for in the simulator's trace, one per
// record type, so a patrol read write never counts as a consistency check write. The read-only
// test searches for the bare "dcmd=" instead, which matches whatever command opcode was sent.
const char* const PR_WRITE = "dcmd=0x01070300";
const char* const CC_WRITE = "dcmd=0x01140300";
const char* const CONFIG_CLEAR = "dcmd=0x04030000";

// The name is appended as it stands, so a query can travel with it, as in
// "CONFIGURATION?subtype=TORVANE". The path carries no URI_PREFIX, while the URIs expected inside
// answers are built with it.
std::string operation(int controller, const std::string& name)
{
    return "/servers/0/controllers/" + std::to_string(controller) + "/operations/" + name;
}

// The bytes of a trace line's "data=" hex.
std::vector<std::uint8_t> bytesOf(const std::string& line)
{
    std::vector<std::uint8_t> bytes;
    // A line without the marker yields an empty vector. Callers therefore assert the record size
    // before indexing, which turns a missing payload into a test failure instead of an
    // out-of-range read.
    const std::size_t at = line.find(" data=");
    if (at == std::string::npos) {
        return bytes;
    }
    const std::string hex = line.substr(at + 6);
    // The 6 skipped above is the length of " data=". Digits are taken in pairs, so "1f" becomes 31
    // and a lone last digit is dropped. The hex has to run to the end of the line, because
    // std::stoul throws on a pair that holds no number.
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        bytes.push_back(static_cast<std::uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
    }
    return bytes;
}

std::uint32_t u32At(const std::vector<std::uint8_t>& bytes, std::size_t offset)
{
    // Reads little-endian: 80 51 01 00 gives 0x00015180, which is 86400. The top byte is widened
    // to unsigned before the shift, so a value of 0x80 or more does not land in the sign bit of an
    // int. An offset past the end gives 0xFFFFFFFF, which is also a real interval value, so the
    // record size must be asserted first.
    return offset + 4 <= bytes.size()
               ? static_cast<std::uint32_t>(bytes[offset] | bytes[offset + 1] << 8 | bytes[offset + 2] << 16 |
                                            static_cast<std::uint32_t>(bytes[offset + 3]) << 24)
               : 0xFFFFFFFFu;
}

class ControllerOperationsE2E : public e2e::ControllerOperationsSession {
protected:
    // GoogleTest runs this once for the whole suite, so what one test does to a controller is
    // still there for the next. That is why destructive tests have controllers of their own. TZ is
    // fixed because the start time in a request names no zone, and the expected seconds would
    // otherwise shift with the machine's setting.
    static void SetUpTestSuite() { startWith("controller-operations-hardware.json", {{"TZ", "UTC"}}); }

    static std::string patrolState(int controller)
    {
        json::Object descriptor = get(operation(controller, "PATROL-READ"));
        return textOf(descriptor["value"]["properties"]["state"]);
    }
    static json::Object waitForPatrolState(int controller, const std::string& state)
    {
        // The poll is bounded and may end without a match, so callers compare the state again on
        // the returned document. That second comparison is what fails the test when the state
        // never arrives.
        return poll(operation(controller, "PATROL-READ"),
                    [&](json::Object& d) { return textOf(d["value"]["properties"]["state"]) == state; });
    }
};

TEST_F(ControllerOperationsE2E, DescriptorsKeepTheirMemberOrders)
{
    // The expected names are compared as vectors, so order counts as well as presence. The
    // differences are deliberate: LINK-SPEED has state last where PATROL-READ has it fourth,
    // CONFIGURATION puts parameters before properties, and LANE-SPEED has no isRebootRequired. The
    // name doubles as the last part of the request path.
    struct Case {
        std::string name;
        Names top;
        Names properties;
    } cases[] = {
        {"LINK-SPEED",
         {"self", "upon", "properties"},
         {"type", "subType", "action", "isProgressAvailable", "isAllowed", "isRebootRequired", "state"}},
        {"PATROL-READ",
         {"self", "upon", "properties", "parameters"},
         {"type", "subType", "action", "state", "isProgressAvailable", "isAllowed", "isRebootRequired"}},
        {"CONSISTENCY-CHECK",
         {"self", "upon", "properties", "parameters"},
         {"type", "subType", "action", "state", "isProgressAvailable", "isAllowed", "isRebootRequired"}},
        {"LANE-SPEED",
         {"self", "upon", "properties"},
         {"type", "subType", "action", "isProgressAvailable", "isAllowed", "state"}},
        {"CONFIGURATION",
         {"self", "upon", "parameters", "properties"},
         {"type", "subType", "action", "isProgressAvailable", "isAllowed", "isRebootRequired", "state"}},
        {"CONFIGURATION?subtype=TORVANE",
         {"self", "upon", "properties"},
         {"type", "subType", "action", "isProgressAvailable", "isAllowed", "isRebootRequired", "state"}},
    };
    const std::string controllerUri = std::string(e2e::E2EServer::URI_PREFIX) + "/servers/0/controllers/0";
    for (Case& c : cases) {
        json::Object document = get(operation(0, c.name));
        EXPECT_EQ((Names{"status", "value"}), memberNames(document)) << c.name;
        json::Object& value = document["value"];
        EXPECT_EQ(c.top, memberNames(value)) << c.name;
        EXPECT_EQ(c.properties, memberNames(value["properties"])) << c.name;
        EXPECT_EQ(controllerUri, textOf(value["upon"]["uri"])) << c.name;
        // Only the type differs for LINK-SPEED: the check above still expects its uri to be the
        // controller's, not that of a single PHY.
        EXPECT_EQ(c.name == "LINK-SPEED" ? "PHY" : "CONTROLLER", textOf(value["upon"]["type"])) << c.name;
        EXPECT_EQ("OPERATION", textOf(value["self"]["type"])) << c.name;
    }
    json::Object torvane = get(operation(0, "CONFIGURATION?subtype=TORVANE"));
    EXPECT_EQ("TORVANE", textOf(torvane["value"]["properties"]["subType"]));
    // The request spells the query key "subtype", and the self link answers with "subType".
    EXPECT_NE(std::string::npos, textOf(torvane["value"]["self"]["uri"]).find("?subType=TORVANE"));

    json::Object patrol = get(operation(0, "PATROL-READ"));
    EXPECT_EQ(
        (Names{"allowedMode", "maxConcurrency", "allowedInterval", "supportSSDPatrolRead", "virtualDrives"}),
        memberNames(patrol["value"]["parameters"]));
    json::Object configuration = get(operation(0, "CONFIGURATION"));
    const json::Array& elements = configuration["value"]["parameters"]["allowedElement"];
    // An assertion rather than an expectation, since element 2 is read next. The groups follow the
    // controller and are numbered from 0, so element 2 is drive group 1.
    ASSERT_EQ(3u, elements.Size()); // the controller and its two drive groups
    EXPECT_EQ(controllerUri + "/driveGroups/1", textOf(elements[2]["element"]["uri"]));

    // With nothing running, the answer is still 200 but holds status alone, without a value
    // member. This relies on GoogleTest's default order, in which the test that starts a patrol
    // read on this controller comes later.
    const HttpResponse progress = full("GET", operation(0, "PROGRESS"));
    EXPECT_EQ(200, progress.status);
    EXPECT_EQ((Names{"status"}), memberNames(parse(progress)));
}

TEST_F(ControllerOperationsE2E, ReadOnlySessionSeesDescriptorsAndChangesNothing)
{
    const HttpResponse patrol = readOnly("GET", operation(0, "PATROL-READ"));
    ASSERT_EQ(200, patrol.status) << patrol.body;
    json::Object descriptor = parse(patrol);
    // NONE is the state before a patrol read has run here. The later run test leaves this same
    // controller at NOT-RUNNING, so this check depends on running before it.
    EXPECT_EQ("NONE", textOf(descriptor["value"]["properties"]["state"]));
    const json::Array& allowed = descriptor["value"]["properties"]["isAllowed"];
    ASSERT_EQ(5u, allowed.Size());
    // The flag for SCHEDULE is true even for a session that may not schedule, so the refusal has
    // to come from the POST itself.
    EXPECT_TRUE(static_cast<const json::Boolean&>(allowed[4]).Value()); // SCHEDULE
    EXPECT_FALSE(static_cast<const json::Boolean&>(allowed[0]).Value());

    // A full session gets 400 for PURGE on controller 3, where the descriptor does not allow it.
    // Expecting 403 for it here shows that access is decided before the descriptor is consulted.
    const std::pair<const char*, const char*> posts[] = {
        {"PATROL-READ", R"({"action": "START"})"},
        {"PATROL-READ", R"({"action": "SCHEDULE", "parameters": {"mode": "AUTO"}})"},
        {"CONSISTENCY-CHECK", R"({"action": "SCHEDULE", "parameters": {"mode": "AUTO"}})"},
        {"CONFIGURATION", R"({"action": "CLEAR"})"},
        {"CONFIGURATION", R"({"action": "PURGE"})"},
    };
    // Drops whatever was traced so far, so the search for "dcmd=" at the end covers the refused
    // posts alone.
    restartTrace();
    for (const auto& post : posts) {
        const HttpResponse refused = readOnly("POST", operation(0, post.first), post.second);
        EXPECT_EQ(403, refused.status) << post.first << " " << refused.body;
        EXPECT_EQ(5062, code(refused)) << post.first;
    }
    EXPECT_TRUE(sentWith("dcmd=").empty()) << "a read-only session reached the controller";
}

TEST_F(ControllerOperationsE2E, PatrolReadScheduleInTheExtendedRecord)
{
    const std::string vd =
        std::string(e2e::E2EServer::URI_PREFIX) + "/servers/0/controllers/0/virtualdrives/";
    // The mode is accepted in lower case here, unlike the action and the interval, whose
    // lower-case forms the consistency check test expects to be refused. The drives are listed as
    // 1 then 0 to show that the order does not matter in this record.
    const HttpResponse answer = full(
        "POST", operation(0, "PATROL-READ"),
        R"({"action": "SCHEDULE", "parameters": {"mode": "auto", "maxConcurrency": 3, "interval": "DAILY",
                 "startTime": "2024-01-01T00:00:00", "excludeVirtualDrives": [")" +
            vd + R"(1", ")" + vd + R"(0"]}})");
    ASSERT_EQ(200, answer.status) << answer.body;
    const std::vector<std::string> writes = sentWith(PR_WRITE);
    ASSERT_EQ(1u, writes.size());
    const std::vector<std::uint8_t> record = bytesOf(writes[0]);
    ASSERT_EQ(120u, record.size());
    EXPECT_EQ(0, record[0]); // AUTO
    EXPECT_EQ(3, record[1]); // maxConcurrency
    EXPECT_EQ(2, record[3]); // two excluded
    // The exclusions name the controller's own virtual drives (one it lacks is refused).
    EXPECT_EQ(0x03, record[8]); // ids 0 and 1
    EXPECT_EQ(0x00, record[9]);
    // Controller seconds count from 2000-01-01. The 24 years to 2024 hold 6 leap days, so 24 * 365
    // + 6 = 8766 days, times 86400 gives 757382400.
    EXPECT_EQ(757382400u, u32At(record, 104)); // 2024-01-01 in controller seconds (UTC)
    EXPECT_EQ(86400u, u32At(record, 108));

    json::Object document = poll("/servers/0/controllers/0", [](json::Object& d) {
        return textOf(d["value"]["properties"]["schedule"]["patrolRead"]["interval"]) == "DAILY";
    });
    json::Object& schedule = document["value"]["properties"]["schedule"]["patrolRead"];
    EXPECT_EQ("DAILY", textOf(schedule["interval"]));
    EXPECT_EQ(3, numberOf(schedule["maxConcurrency"]));
}

TEST_F(ControllerOperationsE2E, SchedulesInTheStandardRecords)
{
    const std::string vd =
        std::string(e2e::E2EServer::URI_PREFIX) + "/servers/0/controllers/1/virtualDrives/";
    HttpResponse answer =
        full("POST", operation(1, "PATROL-READ"),
             R"({"action": "SCHEDULE", "parameters": {"mode": "MANUAL", "interval": "WEEKLY",
                                   "excludeVirtualDrives": [")" +
                 vd + R"(1", ")" + vd + R"(0"]}})");
    ASSERT_EQ(200, answer.status) << answer.body;
    std::vector<std::string> writes = sentWith(PR_WRITE);
    ASSERT_EQ(1u, writes.size());
    std::vector<std::uint8_t> record = bytesOf(writes[0]);
    // The record length tells the two layouts apart: 208 bytes here against 120 for the extended
    // form. The offsets below hold only for this length.
    ASSERT_EQ(208u, record.size());
    EXPECT_EQ(1, record[0]);
    EXPECT_EQ(2, record[3]);
    // The standard record lists ids instead of setting bits. Each id takes two bytes from offset 4
    // and the request's order is kept, so drive 1 is at offset 4 and drive 0 at offset 6.
    EXPECT_EQ(1, record[4]);
    EXPECT_EQ(0, record[6]);
    // A week in seconds, 7 * 86400, stored at offset 200. The consistency check record below is
    // shorter and has its interval at offset 156.
    EXPECT_EQ(604800u, u32At(record, 200));

    answer = full("POST", operation(1, "CONSISTENCY-CHECK"),
                  R"({"action": "SCHEDULE", "parameters": {"mode": "AUTO", "maxConcurrency": 4,
                      "interval": "CONTINUOUSLY", "excludeVirtualDrives": [")" +
                      vd + R"(0"]}})");
    ASSERT_EQ(200, answer.status) << answer.body;
    writes = sentWith(CC_WRITE);
    ASSERT_EQ(1u, writes.size());
    record = bytesOf(writes[0]);
    ASSERT_EQ(168u, record.size());
    EXPECT_EQ(4, record[0]); // a non-zero maxConcurrency is also the mode byte
    EXPECT_EQ(4, record[1]);
    EXPECT_EQ(1, record[3]);
    EXPECT_EQ(0, record[4]);
    // CONTINUOUSLY is written as all ones, the same value u32At returns for an offset out of
    // range. The size assertion of 168 makes sure that these four bytes were really read.
    EXPECT_EQ(0xFFFFFFFFu, u32At(record, 156));

    json::Object descriptor = poll(operation(1, "CONSISTENCY-CHECK"), [](json::Object& d) {
        return numberOf(d["value"]["parameters"]["maxConcurrency"]) == 4;
    });
    EXPECT_EQ(4, numberOf(descriptor["value"]["parameters"]["maxConcurrency"]));
}

TEST_F(ControllerOperationsE2E, ConsistencyCheckScheduleInTheExtendedRecordAndRefusals)
{
    // An empty exclusion list is valid and gives a count of 0, as checked below.
    HttpResponse answer = full("POST", operation(0, "CONSISTENCY-CHECK"),
                               R"({"action": "SCHEDULE", "parameters": {"mode": "AUTO", "maxConcurrency": 2,
                                   "interval": "HOURLY", "excludeVirtualDrives": []}})");
    ASSERT_EQ(200, answer.status) << answer.body;
    std::vector<std::string> writes = sentWith(CC_WRITE);
    ASSERT_EQ(1u, writes.size());
    const std::vector<std::uint8_t> record = bytesOf(writes[0]);
    ASSERT_EQ(120u, record.size());
    EXPECT_EQ(2, record[1]);
    EXPECT_EQ(0, record[3]);
    EXPECT_EQ(3600u, u32At(record, 108));

    // The accepted schedule above left one write in the trace. Without the restart, the closing
    // check that no refused body reached the controller would fail.
    restartTrace();
    // Bad input is refused as a whole, with one code for wrong case, missing or mistyped members
    // and values out of range. 4294967296 is 2 to the power 32, one more than an unsigned 32-bit
    // number can hold.
    const char* refused[] = {
        R"({"action": "schedule", "parameters": {"mode": "AUTO"}})",
        R"({"action": "SCHEDULE"})",
        R"({"action": "SCHEDULE", "parameters": 7})",
        R"({"action": 5})",
        R"({"action": "SCHEDULE", "parameters": {"mode": "SEQUENTIAL", "interval": "daily"}})",
        R"({"action": "SCHEDULE", "parameters": {"mode": "SEQUENTIAL", "startTime": "soon"}})",
        R"({"action": "SCHEDULE", "parameters": {"mode": "SEQUENTIAL", "maxConcurrency": 4294967296}})",
        R"({"action": "SCHEDULE", "parameters": {"mode": "SEQUENTIAL", "excludeVirtualDrives": ["/servers/0/controllers/0/virtualdrives/300"]}})",
        R"({"action": "SCHEDULE", "parameters": {"mode": "SEQUENTIAL", "excludeVirtualDrives": ["/servers/0/controllers/0"]}})",
    };
    for (const char* body : refused) {
        answer = full("POST", operation(0, "CONSISTENCY-CHECK"), body);
        EXPECT_EQ(400, answer.status) << body << " " << answer.body;
        EXPECT_EQ(5002, code(answer)) << body;
    }
    EXPECT_TRUE(sentWith(CC_WRITE).empty());
}

TEST_F(ControllerOperationsE2E, PatrolReadRunsPausesResumesStopsAndEnds)
{
    HttpResponse answer = full("POST", operation(0, "PATROL-READ"), R"({"action": "START"})");
    ASSERT_EQ(200, answer.status) << answer.body;
    // A 200 says only that the request was accepted; the state follows with the controller's
    // event. Each step waits for its state before the next action is posted, so that no action is
    // judged against an outdated state.
    json::Object descriptor = waitForPatrolState(0, "ONGOING");
    EXPECT_EQ("ONGOING", textOf(descriptor["value"]["properties"]["state"]));
    EXPECT_TRUE(
        static_cast<const json::Boolean&>(descriptor["value"]["properties"]["isProgressAvailable"]).Value());

    ASSERT_EQ(200, full("POST", operation(0, "PATROL-READ"), R"({"action": "PAUSE"})").status);
    EXPECT_EQ("PAUSED", textOf(waitForPatrolState(0, "PAUSED")["value"]["properties"]["state"]));
    ASSERT_EQ(200, full("POST", operation(0, "PATROL-READ"), R"({"action": "RESUME"})").status);
    EXPECT_EQ("ONGOING", textOf(waitForPatrolState(0, "ONGOING")["value"]["properties"]["state"]));
    ASSERT_EQ(200, full("POST", operation(0, "PATROL-READ"), R"({"action": "STOP"})").status);
    EXPECT_EQ("NOT-RUNNING", textOf(waitForPatrolState(0, "NOT-RUNNING")["value"]["properties"]["state"]));

    // A started patrol read ends once the ticker has run it to 100 %.
    ASSERT_EQ(200, full("POST", operation(0, "PATROL-READ"), R"({"action": "START"})").status);
    // This wait must come before the ticks. The STOP above already left the state at NOT-RUNNING,
    // so without it the last wait could match that old state and prove nothing about the run
    // ending by itself.
    EXPECT_EQ("ONGOING", textOf(waitForPatrolState(0, "ONGOING")["value"]["properties"]["state"]));
    for (int tick = 0; tick < 5; ++tick) {
        ASSERT_EQ(0, control("tick"));
    }
    EXPECT_EQ("NOT-RUNNING", textOf(waitForPatrolState(0, "NOT-RUNNING")["value"]["properties"]["state"]));

    answer = full("POST", operation(0, "PATROL-READ"), R"({"action": "start"})");
    EXPECT_EQ(400, answer.status);
    EXPECT_EQ(5002, code(answer));
}

TEST_F(ControllerOperationsE2E, ClearAndPurgeEmptyTheConfiguration)
{
    const auto total = [](json::Object& controller) {
        return numberOf(controller["value"]["properties"]["virtualDrivesCount"]["total"]);
    };
    const std::string controller = "/servers/0/controllers/3";
    json::Object before = get(controller);
    // Starting from two drives gives the later wait for 0 its meaning. The clear cannot be undone
    // within the suite, so no other test should count on this controller's drives.
    ASSERT_EQ(2, total(before));
    // The descriptor allows CLEAR, not PURGE: the purge is refused, nothing sent.
    HttpResponse answer = full("POST", operation(3, "CONFIGURATION"), R"({"action": "PURGE"})");
    EXPECT_EQ(400, answer.status) << answer.body;
    EXPECT_EQ(69637, code(answer));
    EXPECT_EQ(0u, sentWith(CONFIG_CLEAR).size());
    answer = full("POST", operation(3, "CONFIGURATION"), R"({"action": "CLEAR"})");
    ASSERT_EQ(200, answer.status) << answer.body;
    EXPECT_EQ(0, code(answer));
    // The second CLEAR is refused because the repository knows the configuration is empty. Posting
    // it before this wait ends could find the drives still listed and send another command.
    json::Object after = poll(controller, [&](json::Object& d) { return total(d) == 0; });
    EXPECT_EQ(0, total(after));
    EXPECT_EQ(1u, sentWith(CONFIG_CLEAR).size());
    // An empty configuration is not offered a clear again.
    answer = full("POST", operation(3, "CONFIGURATION"), R"({"action": "CLEAR"})");
    EXPECT_EQ(400, answer.status) << answer.body;
    // The trace is not restarted within this test, so the counts add up: 0 after the purge, 1
    // after the clear, and still 1 after the refused repeat.
    EXPECT_EQ(1u, sentWith(CONFIG_CLEAR).size());
}

// A clear the controller refuses is answered as the configuration resource's
// own clear answers it, naming that resource rather than the operation.
TEST_F(ControllerOperationsE2E, AFailedClearNamesTheConfigurationResource)
{
    // Arms the simulator to fail the clear opcode, the one in CONFIG_CLEAR, on controller 4, and
    // count=1 limits this to a single command.
    ASSERT_EQ(0, control("fail 4 0x04030000 5 count=1"));
    const HttpResponse answer = full("POST", operation(4, "CONFIGURATION"), R"({"action": "CLEAR"})");
    // The code is the same 69637 as for a clear that is not allowed. The status tells them apart:
    // 400 when nothing was sent, 500 when the command went out and failed, which the count of 1 at
    // the end confirms.
    EXPECT_EQ(500, answer.status) << answer.body;
    EXPECT_EQ(69637, code(answer));
    // The closing newline is part of the match, so the URI must end at "/configuration" and a
    // longer path would not pass.
    const std::string details = "\n Operation Details : " + std::string(e2e::E2EServer::URI_PREFIX) +
                                "/servers/0/controllers/4/configuration\n";
    EXPECT_NE(std::string::npos, textOf(parse(answer)["status"][0]["description"]).find(details))
        << answer.body;
    EXPECT_EQ(1u, sentWith(CONFIG_CLEAR).size());
}

TEST_F(ControllerOperationsE2E, OperatingSystemVolumeRefusesClearAndPurge)
{
    for (const char* action : {"CLEAR", "PURGE"}) {
        const HttpResponse answer =
            full("POST", operation(2, "CONFIGURATION"), std::string(R"({"action": ")") + action + "\"}");
        EXPECT_EQ(400, answer.status) << action << " " << answer.body;
        EXPECT_EQ(69637, code(answer)) << action;
    }
    // The clear never takes a force from the operation's query.
    const HttpResponse forced =
        full("POST", operation(2, "CONFIGURATION") + "?force=1", R"({"action": "CLEAR"})");
    EXPECT_EQ(400, forced.status) << forced.body;
    EXPECT_EQ(69637, code(forced));
    // An unknown or missing action has its own code, 69639, apart from the 69637 of a known action
    // that is not allowed. The patrol read and consistency check operations answer such a body
    // with 5002.
    for (const char* body : {R"({"action": "clear"})", R"({})"}) {
        const HttpResponse answer = full("POST", operation(2, "CONFIGURATION"), body);
        EXPECT_EQ(400, answer.status) << body;
        EXPECT_EQ(69639, code(answer)) << body;
    }
    EXPECT_TRUE(sentWith(CONFIG_CLEAR).empty());
}

TEST_F(ControllerOperationsE2E, OperationsAggregateEmbedsTheDescriptors)
{
    json::Object document = get("/servers/0/controllers/0/operations?returnall=0");
    // The aggregate has its entries under "values", where a single descriptor has "value".
    const json::Array& values = document["values"];
    Names found;
    for (std::size_t i = 0; i < values.Size(); ++i) {
        // Copied because the array is const, while the lookups below hand out a modifiable
        // reference into the entry.
        json::Object entry = values[i];
        auto properties = entry.Find("properties");
        // Entries without properties, or without a type in them, are passed over rather than
        // failed, since only the embedded descriptors matter here.
        if (properties == entry.end()) {
            continue;
        }
        json::Object& props = properties->element;
        auto type = props.Find("type");
        if (type != props.end()) {
            // Type and subtype are joined because CONFIGURATION appears twice, as
            // CONFIGURATION/NONE and CONFIGURATION/TORVANE, and the type alone could not show that
            // both are present.
            found.push_back(textOf(type->element) + "/" + textOf(props["subType"]));
        }
    }
    // Only presence is checked, so further entries or another order do not break the test.
    for (const char* expected : {"PATROL-READ/NONE", "CONSISTENCY-CHECK/NONE", "CONFIGURATION/NONE",
                                 "CONFIGURATION/TORVANE", "LINK-SPEED/NONE", "LANE-SPEED/NONE"}) {
        EXPECT_NE(found.end(), std::find(found.begin(), found.end(), expected)) << expected;
    }
}

} // namespace
