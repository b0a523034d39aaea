// The controller operation handlers run in-process through the plugin
// manager against a command table of one controller: the frame of every
// handler as one table (the checks, their order and answers, the command
// failure and the exceptions each catches), then the rules of the
// descriptors and of the configuration actions.
#include "plugins/controlleroperations/ControllerOperationsPlugin.h"
#include "plugins/controlleroperations/OperationsFixture.h"

#include "controllerlib/records/CtrlInfo.h"
#include "utils/Preferences.h"
#include "json/Elements.h"
#include "json/Reader.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using namespace opstest;
using http::RestApi;
using testsupport::Answer;

using OperationHandlersTest = OperationsFixture;

// The two halves of an answer that the tests compare: the HTTP status and the error code taken
// from the body. Both are needed because different refusals share a status. 400 goes with 69633
// for an empty server id but with 69637 for a bad controller id on PROFILE.
struct Status {
    int http;
    std::uint64_t code;
};

// One handler with a request that succeeds against the prepared controller. The body has to be
// valid, because the last call of each row expects 200. Only then does a refusal earlier in the
// row come from the fault put in and not from the request.
struct FrameRow {
    RestApi::RestVerb_ verb;
    const char* operation;
    const char* body;
    // The answer to an empty server id with controller 0. SUCCESS marks a handler that does not
    // look at the server id, so there the operation really runs.
    Status emptyServer;
    // The answer when the server id is good and the controller id is malformed or names no
    // controller of the table.
    Status badController;
    const char* failingEntry; // the command whose failure the handler answers; null: none runs
    // The HTTP status when failingEntry returns an error. The code beside it is 69634 for each
    // row; the two BEHAVIOR rows set 400 here.
    int commandFailureHttp = 500;
};

// 69633 comes with 400 where the server id is empty and with 404 where the controller id is bad.
// PERSONALITY is the exception and answers a bad controller id with the 400 form. SUCCESS carries
// code 0, so good answers pass through the same comparison as refusals.
const Status SCHEMA_400{400, 69633};
const Status SCHEMA_404{404, 69633};
const Status FAILURE_400{400, 69637};
const Status SUCCESS{200, 0};

// For a new row, choose as failingEntry a command whose error the handler passes on, not one it
// tolerates. It need not be the command that makes the change: PURGE names getLogicalDriveList,
// which it reads before it deletes anything. Rows are grouped by how they treat the server id and
// a bad controller id.
const FrameRow FRAME[] = {
    {RestApi::GET, "PATROL-READ", "{}", SCHEMA_400, SCHEMA_404, "getControllerInfo"},
    {RestApi::GET, "CONSISTENCY-CHECK", "{}", SCHEMA_400, SCHEMA_404, "getControllerInfo"},
    {RestApi::GET, "CONFIGURATION", "{}", SCHEMA_400, SCHEMA_404, "getControllerInfo"},
    {RestApi::POST, "CONFIGURATION", R"({"action": "PURGE"})", SCHEMA_400, SCHEMA_404, "getLogicalDriveList"},
    {RestApi::GET, "LINK-SPEED", "{}", SCHEMA_400, SCHEMA_404, "getControllerInfo"},
    {RestApi::GET, "PROGRESS", "{}", SCHEMA_400, SCHEMA_404, nullptr},
    {RestApi::POST, "PATROL-READ", R"({"action": "START"})", SCHEMA_400, SCHEMA_404,
     "startPatrolReadOperation"},
    {RestApi::POST, "CONSISTENCY-CHECK", R"({"action": "SCHEDULE", "parameters": {"mode": "AUTO"}})",
     SCHEMA_400, SCHEMA_404, "getControllerInfo"},
    {RestApi::GET, "PINNED-CACHE", "{}", SCHEMA_400, SCHEMA_404, "getControllerInfo"},
    {RestApi::POST, "PINNED-CACHE", R"({"action": "DISCARD"})", SCHEMA_400, SCHEMA_404, "discardPinnedCache"},
    {RestApi::GET, "TORVANE", "{}", SCHEMA_400, SCHEMA_404, "getControllerGenName"},
    {RestApi::POST, "TORVANE", R"({"virtualDrives": [], "action": "ASSIGN"})", SCHEMA_400, SCHEMA_404,
     "setSSCDLDs"},
    {RestApi::GET, "SECURITY", "{}", SCHEMA_400, SCHEMA_404, "getControllerInfo"},
    {RestApi::POST, "SECURITY", R"({"action": "DISABLE"})", SCHEMA_400, SCHEMA_404, "deleteKeyController"},
    {RestApi::GET, "REPORT", "{}", SCHEMA_400, SCHEMA_404, "getControllerInfo"},
    {RestApi::GET, "/ttylog/operations/REPORT", "{}", SCHEMA_400, SCHEMA_404, "getControllerInfo"},
    // No server check.
    {RestApi::DELETE, "/ttylog", "{}", SUCCESS, SCHEMA_404, "clearTTYLogInfo"},
    // No server check, a bad controller id answered 400.
    {RestApi::GET, "PERSONALITY", "{}", SUCCESS, SCHEMA_400, "getControllerInfo"},
    {RestApi::POST, "PERSONALITY", R"({"action": "CHANGE", "parameters": {"mode": "HBA"}})", SUCCESS,
     SCHEMA_400, "setControllerPersonalityInfo"},
    {RestApi::GET, "BEHAVIOR", "{}", SUCCESS, FAILURE_400, "getControllerInfo", 400},
    {RestApi::POST, "BEHAVIOR",
     R"({"action": "CHANGE", "parameters": {"mode": "", "parameters": {"smartMode": "DISABLED"}}})", SUCCESS,
     FAILURE_400, "setControllerBehaviorMode", 400},
    {RestApi::GET, "PROFILE", "{}", SUCCESS, FAILURE_400, "getControllerInfo"},
    {RestApi::POST, "PROFILE", R"({"action": "CHANGE", "parameters": {"id": 2}})", SUCCESS, FAILURE_400,
     "setControllerProfileInfo"},
    // No server check; a bad controller id is a failure.
    {RestApi::GET, "LANE-SPEED", "{}", SUCCESS, FAILURE_400, "getControllerInfo"},
};

// Each row goes through the same sequence: empty server id, bad controller ids, read-only session,
// no command table, failing command, two exceptions, and last a plain success. The controller
// state is shared by the rows, so a fault set for one row must be cleared before the next.
TEST_F(OperationHandlersTest, FrameOfEveryHandler)
{
    // A controller whose descriptors offer their changes: an SDS controller
    // in EPD (the behaviour), with profile 2 listed.
    opsState().personality[0] = 4;
    opsState().behavior[6] = 5;
    // The list has 16 leading bytes and 64 more, zeroed first. Byte 16, the first after the
    // leading part, holds the id 2 that the POST PROFILE row asks for; without it that change
    // would name a profile that is not listed.
    opsState().profileList.assign(16 + 64, 0);
    opsState().profileList[6] = 1;
    opsState().profileList[16] = 2;
    for (const FrameRow& row : FRAME) {
        // The checks below sit on the same source lines for each row, so a failure can be told
        // apart only by the verb and operation named here.
        SCOPED_TRACE(std::string(row.verb == RestApi::GET    ? "GET "
                                 : row.verb == RestApi::POST ? "POST "
                                                             : "DELETE ") +
                     row.operation);
        // Status and code are compared separately, so a mismatch in one does not hide the other.
        // The description from the body is printed with a wrong status, which shows which check
        // answered instead.
        const auto expect = [&](const Answer& a, Status s) {
            EXPECT_EQ(s.http, a.status)
                << a.body["status"][std::size_t{0}]["description"].CastTo<json::String>().Value();
            EXPECT_EQ(s.code, code(a.body));
        };
        expect(call(row.verb, path("", "0", row.operation), row.body), row.emptyServer);
        // These ids catch a lenient number parser. One that stops at the first odd character would
        // read "1a" as 1 and "0x1" as 0, and 0 is the controller that exists. 99999999 is a
        // well-formed number with no controller behind it.
        for (const char* bad : {"1a", "0x1", "99999999"}) {
            expect(call(row.verb, path("0", bad, row.operation), row.body), row.badController);
        }

        // In rows without a server check the call with the empty server id has already run
        // commands. The log is emptied so that the check below speaks of the read-only session
        // alone.
        opsState().log.clear();
        const Answer reader = runReadOnly(row.verb, path("0", "0", row.operation));
        // A read-only session may use the GET handlers but is refused any change. The status alone
        // would not prove that, so the log must also show that no command ran before the refusal.
        if (row.verb != RestApi::GET) {
            expect(reader, Status{403, 5062});
            EXPECT_TRUE(opsState().log.empty()) << "a read-only session ran a command";
        } else {
            EXPECT_EQ(200, reader.status);
        }

        // No command table stands for a missing repository. Even PROGRESS, which runs no command,
        // must answer 5057, so the handler asks for the repository whether it needs it or not. The
        // table has to be put back before the next call.
        useTable(nullptr);
        expect(call(row.verb, path("0", "0", row.operation), row.body), Status{500, 5057});
        useTable(opsCommandTable());

        // With no command to fail, the failure and exception steps have nothing to act on. It is
        // enough that the request succeeds and leaves the log empty.
        if (row.failingEntry == nullptr) {
            expect(call(row.verb, path("0", "0", row.operation), row.body), SUCCESS);
            EXPECT_TRUE(opsState().log.empty());
            continue;
        }
        // The named command returns 12. That number must not reach the client as the code, which
        // is 69634 whatever the command returned.
        opsState().failures = {{row.failingEntry, 12}};
        expect(call(row.verb, path("0", "0", row.operation), row.body),
               Status{row.commandFailureHttp, 69634});
        opsState().failures.clear();
        // The flag chooses between two kinds of exception: true must end as 500 with code 7, false
        // as 400 with code 2.
        opsState().throwsPlugin = {{row.failingEntry, true}};
        // Caught by the handler or by the request core, the same answer.
        expect(call(row.verb, path("0", "0", row.operation), row.body), Status{500, 7});
        opsState().throwsPlugin = {{row.failingEntry, false}};
        expect(call(row.verb, path("0", "0", row.operation), row.body), Status{400, 2});
        opsState().throwsPlugin.clear();
        // With the faults removed the same request succeeds. This proves that the refusals above
        // came from the faults and that the row's body is valid.
        expect(call(row.verb, path("0", "0", row.operation), row.body), SUCCESS);
    }
}

// Each request here is wrong in two ways at once, and the answer tells which check came first.
// Reordering the checks in a handler changes these answers even where each check still works by
// itself.
TEST_F(OperationHandlersTest, OrderOfTheChecks)
{
    // Access first for the schedule actions; the server id first for the configuration.
    Answer a = runReadOnly(RestApi::POST, path("", "0", "PATROL-READ"));
    EXPECT_EQ(403, a.status);
    // The three parts together fix the order for the configuration actions. An empty server id
    // beats missing access (400), missing access beats a bad controller id (403), and a bad
    // controller id beats a missing repository (404, further down).
    a = runReadOnly(RestApi::POST, path("", "0", "CONFIGURATION"));
    EXPECT_EQ(400, a.status);
    EXPECT_EQ(69633u, code(a.body));
    a = runReadOnly(RestApi::POST, path("0", "x", "CONFIGURATION"));
    EXPECT_EQ(403, a.status);
    // The repository before the controller id, except for the configuration actions.
    useTable(nullptr);
    EXPECT_EQ(500, call(RestApi::GET, path("0", "x", "LINK-SPEED")).status);
    EXPECT_EQ(500, call(RestApi::GET, path("0", "x", "LANE-SPEED")).status);
    a = call(RestApi::POST, path("0", "x", "CONFIGURATION"), R"({"action": "PURGE"})");
    EXPECT_EQ(404, a.status);
    EXPECT_EQ(69633u, code(a.body));

    // A server without a controller library still has the command table, whose
    // commands answer 1026: a bad controller id is refused before any command,
    // a good one answers like a missing repository.
    useTable(opsCommandTable());
    // 1026 is treated differently from other command errors. 12 gives 69634 in the frame test,
    // while 1026 must give the 5057 of a missing repository.
    opsState().failures = {{"getControllerInfo", 1026}};
    a = call(RestApi::GET, path("0", "1a", "LINK-SPEED"));
    EXPECT_EQ(404, a.status);
    EXPECT_EQ(69633u, code(a.body));
    a = call(RestApi::GET, path("0", "0", "LINK-SPEED"));
    EXPECT_EQ(500, a.status);
    EXPECT_EQ(5057u, code(a.body));
    opsState().failures.clear();
}

// Walks the descriptor through the patrol states and compares the state text and the whole list of
// allowed actions. The vectors are compared by position, so the order in which the descriptor
// lists its actions is fixed too.
TEST_F(OperationHandlersTest, PatrolReadStateAndActions)
{
    // One patrol state code with what the descriptor must make of it. Three codes (0, 1 and 255)
    // allow a START, though 255 has its own text. Code 7 leaves nothing but SCHEDULE.
    struct Case {
        std::uint8_t code;
        const char* product;
        const char* state;
        std::vector<bool> allowed; // START, STOP, PAUSE, RESUME, SCHEDULE
    } cases[] = {
        {0, "Brimlok RAID 7720", "NOT-RUNNING", {true, false, false, false, true}},
        {1, "Brimlok RAID 7720", "NOT-RUNNING", {true, false, false, false, true}},
        {255, "Brimlok RAID 7720", "ABORTED", {true, false, false, false, true}},
        {4, "Brimlok RAID 7720", "PAUSED", {false, true, false, true, true}},
        {2, "Brimlok RAID 7720", "ONGOING", {false, true, true, false, true}},
        {7, "Brimlok RAID 7720", "NONE", {false, false, false, false, true}},
        // A software-RAID controller cannot pause a running patrol read.
        {2, "YGV Host RAID 1000", "ONGOING", {false, true, false, false, true}},
    };
    for (const Case& c : cases) {
        opsState().patrolState = c.code;
        opsState().productName = c.product;
        Answer a = call(RestApi::GET, path("0", "0", "PATROL-READ"));
        ASSERT_EQ(200, a.status);
        // A reference into the answer, so it must not outlive this turn of the loop.
        const json::Object& properties = a.body["value"]["properties"];
        EXPECT_EQ(c.state, properties["state"].CastTo<json::String>().Value()) << int(c.code);
        EXPECT_EQ(c.allowed, bools(properties, "isAllowed")) << int(c.code);
        EXPECT_EQ(std::vector<bool>(5, false), bools(properties, "isRebootRequired"));
        // rfind with start position 0 can match only at the beginning, so this asks whether the
        // product name starts with YGV.
        const bool softwareRaid = std::string(c.product).rfind("YGV", 0) == 0;
        EXPECT_EQ(softwareRaid ? 32 : 31,
                  a.body["value"]["parameters"]["maxConcurrency"].CastTo<json::Number>().Value());
    }
    // A read-only session: state NONE, only SCHEDULE.
    opsState().patrolState = 2;
    Answer reader = runReadOnly(RestApi::GET, path("0", "0", "PATROL-READ"));
    EXPECT_EQ("NONE", reader.body["value"]["properties"]["state"].CastTo<json::String>().Value());
    EXPECT_EQ((std::vector<bool>{false, false, false, false, true}),
              bools(reader.body["value"]["properties"], "isAllowed"));
}

// The same lack of usable drives is answered in two ways, depending on the controller family. The
// default family still returns a descriptor with nothing allowed, while GX3 refuses the request
// with 422.
TEST_F(OperationHandlersTest, PatrolReadWithoutOnlineDrives)
{
    opsState().drives = {Drive{8, 0}};
    Answer bk = call(RestApi::GET, path("0", "0", "PATROL-READ"));
    ASSERT_EQ(200, bk.status);
    EXPECT_EQ(std::vector<bool>(5, false), bools(bk.body["value"]["properties"], "isAllowed"));
    EXPECT_FALSE(hasMember(bk.body["value"], "parameters"));
    opsState().generation = "GX3";
    Answer other = call(RestApi::GET, path("0", "0", "PATROL-READ"));
    EXPECT_EQ(422, other.status);
    EXPECT_EQ(5002u, code(other.body));
    // SCHEDULE is sent without its parameters and still gets 422, so the missing drives decide the
    // answer, not the incomplete body.
    for (const char* action : {"STOP", "SCHEDULE"}) {
        Answer post = call(RestApi::POST, path("0", "0", "PATROL-READ"),
                           std::string(R"({"action": ")") + action + "\"}");
        EXPECT_EQ(422, post.status) << action;
    }
    EXPECT_TRUE(changes().empty());
}

// The schedule is written first and the immediate start follows. Started the other way round, or
// after a failed write, the patrol read would run under the old settings.
TEST_F(OperationHandlersTest, ScheduleWritesTheFormTheControllerAnnouncesAndStartsOnlyAfterIt)
{
    Answer a = call(RestApi::POST, path("0", "0", "PATROL-READ"),
                    R"({"action": "SCHEDULE", "parameters": {"mode": "AUTO", "startImmediately": true}})");
    ASSERT_EQ(200, a.status);
    EXPECT_EQ((std::vector<std::string>{"setPatrolReadPropertiesEXT", "startPatrolReadOperation"}),
              changes());
    EXPECT_EQ(120u, opsState().written.size());

    // With this byte zero the controller no longer announces extended schedules, so the handler
    // must use the plain command. The failure is set on that plain command only: a handler still
    // sending the EXT form would succeed and be caught by the expected 500.
    setCtrlInfo(drovex::ctrlinfo::kAdapterOperations3SupportExtendedSchedules.offset, 0);
    opsState().failures = {{"setPatrolReadProperties", 12}};
    a = call(RestApi::POST, path("0", "0", "PATROL-READ"),
             R"({"action": "SCHEDULE", "parameters": {"mode": "AUTO", "startImmediately": true}})");
    EXPECT_EQ(500, a.status);
    EXPECT_EQ((std::vector<std::string>{"setPatrolReadProperties"}),
              changes()); // no start after a failed write

    opsState().failures.clear();
    // An unknown interval is refused before anything is written; the schedule on the controller
    // stays as it was.
    a = call(RestApi::POST, path("0", "0", "CONSISTENCY-CHECK"),
             R"({"action": "SCHEDULE", "parameters": {"mode": "SEQUENTIAL", "interval": "unknown"}})");
    EXPECT_EQ(400, a.status);
    EXPECT_TRUE(changes().empty());
    a = call(RestApi::POST, path("0", "0", "CONSISTENCY-CHECK"),
             R"({"action": "SCHEDULE", "parameters": {"mode": "AUTO"}})");
    EXPECT_EQ(200, a.status);
    EXPECT_EQ((std::vector<std::string>{"setCCScheduleProperties"}), changes());
    EXPECT_EQ(168u, opsState().written.size());

    // No virtual drive that allows a consistency check: 422 before the body is read.
    for (LogicalDrive& ld : opsState().logicalDrives) {
        ld.ccAllowed = false;
    }
    a = call(RestApi::POST, path("0", "0", "CONSISTENCY-CHECK"), "{}");
    EXPECT_EQ(422, a.status);
}

// A purge deletes the virtual drives, so the handler first asks for each drive whether it holds
// the operating system. A drive that holds it and a question that fails both stop the purge.
TEST_F(OperationHandlersTest, PurgeRefusesWhileAVirtualDriveHoldsOrMayHoldTheOperatingSystem)
{
    opsState().logicalDrives = {LogicalDrive{0}, LogicalDrive{1}, LogicalDrive{2}};
    opsState().osDisks = {{1, OsDisk{3, true}}};
    Answer a = call(RestApi::POST, path("0", "0", "CONFIGURATION"), R"({"action": "PURGE"})");
    EXPECT_EQ(400, a.status);
    EXPECT_EQ(69637u, code(a.body));
    EXPECT_EQ("Operation is either not allowed or not supported. Operation Details : configuration",
              description(a.body));
    EXPECT_TRUE(changes().empty());
    // Drive 1 already decides the answer, so the walk ends there and drive 2 is not asked about.
    EXPECT_EQ(std::find(opsState().log.begin(), opsState().log.end(), "getLDDistributionForLD:2"),
              opsState().log.end());

    // The check cannot be made: refused as well, not cleared.
    opsState().osDisks.clear();
    // The part after the colon limits the failure to virtual drive 1. As osDisks was emptied
    // first, the refusal can only come from the failed question.
    opsState().failures = {{"getLDDistributionForLD:1", 12}};
    a = call(RestApi::POST, path("0", "0", "CONFIGURATION"), R"({"action": "PURGE"})");
    EXPECT_EQ(400, a.status);
    EXPECT_TRUE(changes().empty());

    opsState().failures.clear();
    a = call(RestApi::POST, path("0", "0", "CONFIGURATION"), R"({"action": "PURGE"})");
    EXPECT_EQ(200, a.status);
    EXPECT_EQ(1, opsState().forced);

    // A stated count beyond the list's room: the walk stops at the 256 entries it holds.
    opsState().ldListCount = 70000;
    a = call(RestApi::POST, path("0", "0", "CONFIGURATION"), R"({"action": "PURGE"})");
    EXPECT_EQ(200, a.status);
    // Each entry visited leaves one log line ending in its own target id, so the lines are counted
    // by their common beginning.
    EXPECT_EQ(256, std::count_if(opsState().log.begin(), opsState().log.end(), [](const std::string& e) {
                  return e.rfind("getLDDistributionForLD:", 0) == 0;
              }));
}

TEST_F(OperationHandlersTest, ConfigurationActionTexts)
{
    // The action text is matched exactly, so lower case is refused. A wrong type and a missing
    // member get the same answer as an unknown text.
    for (const char* body : {R"({"action": "clear"})", R"({"action": 3})", R"({})"}) {
        Answer a = call(RestApi::POST, path("0", "0", "CONFIGURATION"), body);
        EXPECT_EQ(400, a.status) << body;
        EXPECT_EQ(69639u, code(a.body)) << body;
    }
    EXPECT_TRUE(changes().empty());
}

// The calls build on each other: the SSD-cache drive set in the second step is still there in the
// later ones, while the product name is set back before the last.
TEST_F(OperationHandlersTest, ConfigurationDescriptorActions)
{
    opsState().allowedOps = 1 | 2; // ADD and CLEAR, no PURGE
    Answer a = call(RestApi::GET, path("0", "0", "CONFIGURATION"));
    ASSERT_EQ(200, a.status);
    EXPECT_EQ((std::vector<bool>{true, true, false}), bools(a.body["value"]["properties"], "isAllowed"));
    // A virtual drive of the SSD cache: CLEAR not allowed, PURGE allowed.
    opsState().sscd = {1};
    a = call(RestApi::GET, path("0", "0", "CONFIGURATION"));
    EXPECT_EQ((std::vector<bool>{true, false, true}), bools(a.body["value"]["properties"], "isAllowed"));
    // A software-RAID controller offers no PURGE.
    opsState().productName = "YGV Host RAID 1000";
    a = call(RestApi::GET, path("0", "0", "CONFIGURATION"));
    // PURGE has to be missing from the list, not merely listed as not allowed, so the length is
    // checked.
    EXPECT_EQ(2u, bools(a.body["value"]["properties"], "isAllowed").size());
    // Every virtual-drive place taken: no ADD, no parameters.
    opsState().productName = "Brimlok RAID 7720";
    setCtrlInfo(drovex::ctrlinfo::kLdPresentCount.offset, 64);
    a = call(RestApi::GET, path("0", "0", "CONFIGURATION"));
    // Index 0 is ADD, the first action in the descriptor.
    EXPECT_FALSE(bools(a.body["value"]["properties"], "isAllowed")[0]);
    EXPECT_FALSE(hasMember(a.body["value"], "parameters"));
    // No list that a handler took may still be held after the answers above, including the one
    // that left its parameters out.
    EXPECT_EQ(0, opsState().listsHeld);
}

TEST_F(OperationHandlersTest, PinnedCacheDiscardAllowedOnlyWhileTheCacheIsPinned)
{
    const std::size_t status = drovex::ctrlinfo::kStatusCacheIsPinned.offset;
    // Bit 5 of the status word alone decides; its other bits never do.
    for (std::uint8_t low : {0x00, 0x20, 0xDF, 0xFF}) {
        setCtrlInfo(status, low);
        Answer a = call(RestApi::GET, path("0", "0", "PINNED-CACHE"));
        ASSERT_EQ(200, a.status);
        EXPECT_EQ(std::vector<bool>{(low & 0x20) != 0}, bools(a.body["value"]["properties"], "isAllowed"))
            << int(low);
        EXPECT_FALSE(hasMember(a.body["value"], "parameters"));
    }
    // Without pinned cache the discard is still sent, for the whole cache.
    setCtrlInfo(status, 0);
    Answer a = call(RestApi::POST, path("0", "0", "PINNED-CACHE"), R"({"action": "DISCARD"})");
    EXPECT_EQ(200, a.status);
    EXPECT_EQ(255, opsState().discardTarget);
    // These bodies are refused with 69637, where the configuration actions answer a bad action
    // with 69639. Clients can tell the two apart, so the codes must not be unified.
    for (const char* body :
         {R"({"action": "discard"})", R"({"action": "FLUSH"})", R"({"action": 1})", "{}"}) {
        a = call(RestApi::POST, path("0", "0", "PINNED-CACHE"), body);
        EXPECT_EQ(400, a.status) << body;
        EXPECT_EQ(69637u, code(a.body)) << body;
        EXPECT_TRUE(changes().empty()) << body;
    }
}

// Four drives cover the ways to be sorted: 0 is a candidate, 1 is already served, 2 belongs to the
// SSD cache and 3 may not be cached. Only drive 0 may therefore appear as a candidate and only
// drive 1 as served.
TEST_F(OperationHandlersTest, TorvaneListsServedAndCandidateDrivesOfABKController)
{
    opsState().logicalDrives = {LogicalDrive{0}, LogicalDrive{1}, LogicalDrive{2}, LogicalDrive{3}};
    opsState().logicalDrives[2].sscd = true;       // an SSD-cache drive: never a candidate
    opsState().logicalDrives[3].cacheable = false; // may not be cached
    opsState().sscd = {1};
    Answer a = call(RestApi::GET, path("0", "0", "TORVANE"));
    ASSERT_EQ(200, a.status);
    const json::Object& parameters = a.body["value"]["parameters"];
    const std::string vds = "/api/servers/0/controllers/0/virtualdrives/";
    EXPECT_EQ(vds + "1", parameters["virtualDrives"][std::size_t{0}].CastTo<json::String>().Value());
    EXPECT_EQ(1u, parameters["virtualDrives"].CastTo<json::Array>().Size());
    EXPECT_EQ(1u, parameters["candidateVirtualDrives"].CastTo<json::Array>().Size());
    EXPECT_EQ(vds + "0", parameters["candidateVirtualDrives"][std::size_t{0}].CastTo<json::String>().Value());
    EXPECT_EQ(64, parameters["maxLimit"].CastTo<json::Number>().Value());
    EXPECT_EQ(std::vector<bool>{true}, bools(a.body["value"]["properties"], "isAllowed"));
    // A served drive's LDInfo is not read.
    EXPECT_EQ(std::find(opsState().log.begin(), opsState().log.end(), "getLogicalDriveInfo:1"),
              opsState().log.end());
    EXPECT_EQ(0, opsState().listsHeld);

    // A failed LDInfo of the last drive fails the whole descriptor.
    opsState().failures = {{"getLogicalDriveInfo:3", 12}};
    a = call(RestApi::GET, path("0", "0", "TORVANE"));
    EXPECT_EQ(500, a.status);
    EXPECT_FALSE(hasMember(a.body, "value"));
    opsState().failures.clear();

    // Another family: not allowed, no parameters, only the family read.
    opsState().generation = "GX3";
    a = call(RestApi::GET, path("0", "0", "TORVANE"));
    ASSERT_EQ(200, a.status);
    EXPECT_EQ(std::vector<bool>{false}, bools(a.body["value"]["properties"], "isAllowed"));
    EXPECT_FALSE(hasMember(a.body["value"], "parameters"));
    EXPECT_EQ(std::vector<std::string>{"getControllerGenName"}, opsState().log);
}

TEST_F(OperationHandlersTest, TorvaneAssignSendsTheNamedDrivesOnly)
{
    // The drive URIs in the body must start with the configured prefix, so it is read from the
    // preferences and not written out here.
    const std::string prefix = launcher::Preferences::get_instance()->get_uri_prefix();
    opsState().logicalDrives = {LogicalDrive{7}, LogicalDrive{12}};
    Answer a = call(RestApi::POST, path("0", "0", "TORVANE"),
                    R"({"virtualDrives": [")" + prefix + R"(/servers/0/controllers/0/virtualdrives/12", ")" +
                        prefix + R"(/servers/0/controllers/0/VirtualDrives/7"], "action": "ASSIGN"})");
    ASSERT_EQ(200, a.status);
    // The first byte is the total length, 11 leading bytes plus one for each drive: 11 + 2 = 13.
    // Byte 4 is the number of drives, and the ids follow from byte 11 in the order of the request,
    // 12 before 7. The second URI spells VirtualDrives with capitals and is accepted, so that
    // element is matched without regard to case.
    EXPECT_EQ((std::vector<std::uint8_t>{13, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 12, 7}), opsState().sscdWritten);
    a = call(RestApi::POST, path("0", "0", "TORVANE"), R"({"virtualDrives": [], "action": "ASSIGN"})");
    ASSERT_EQ(200, a.status);
    // An empty list is a valid request and not an error: the same 11 leading bytes are sent with a
    // count of 0 and no ids.
    EXPECT_EQ((std::vector<std::uint8_t>{11, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}), opsState().sscdWritten);

    // 300 would be sent as 44, a URI without a drive as the controller's id;
    // a drive of another controller, or below another element, is not this one's.
    for (const std::string& body : std::vector<std::string>{
             R"({"virtualDrives": [")" + prefix +
                 R"(/servers/0/controllers/1/virtualdrives/12"], "action": "ASSIGN"})",
             R"({"virtualDrives": [")" + prefix +
                 R"(/servers/0/controllers/0/virtualdrives/12/x"], "action": "ASSIGN"})",
             R"({"virtualDrives": [")" + prefix +
                 R"(/servers/0/controllers/0/virtualdrives/256"], "action": "ASSIGN"})",
             R"({"virtualDrives": [")" + prefix +
                 R"(/servers/0/controllers/0/physicaldevices/1/virtualdrives/12"], "action": "ASSIGN"})",
             R"({"virtualDrives": ["/servers/0/controllers/0/virtualdrives/12"], "action": "ASSIGN"})",
             R"({"virtualDrives": ["/servers/0/controllers/0/virtualdrives/300"], "action": "ASSIGN"})",
             R"({"virtualDrives": ["/servers/0/controllers/0"], "action": "ASSIGN"})",
             R"({"virtualDrives": ["/servers/0/controllers/0/virtualdrives/x"], "action": "ASSIGN"})",
             R"({"virtualDrives": [12], "action": "ASSIGN"})",
             R"({"virtualDrives": "12", "action": "ASSIGN"})",
             R"({"action": "ASSIGN"})",
             R"({"virtualDrives": [], "action": "assign"})",
             R"({"virtualDrives": []})",
         }) {
        a = call(RestApi::POST, path("0", "0", "TORVANE"), body);
        EXPECT_EQ(400, a.status) << body;
        EXPECT_EQ(69639u, code(a.body)) << body;
        // One bad entry refuses the request as a whole, before any command that changes the
        // controller.
        EXPECT_TRUE(changes().empty()) << body;
    }
    // The controller id is checked before the repository.
    useTable(nullptr);
    a = call(RestApi::POST, path("0", "x", "TORVANE"), R"({"virtualDrives": [], "action": "ASSIGN"})");
    EXPECT_EQ(404, a.status);
}

} // namespace
