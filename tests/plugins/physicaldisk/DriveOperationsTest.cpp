// The drive operations REBUILD, PATROL-READ, CLEAR and SECURITY in-process:
// the state rows of each descriptor for both access levels, the members in
// their order, and the POST of each action with the command it sends.
#include "DriveFixture.h"
#include "DriveRecords.h"

#include "controllerlib/records/CtrlInfoFields.h"
#include "controllerlib/records/PhysicalDrive.h"
#include "controllerlib/records/WholeRecords.h"

namespace drivetest {
namespace {

// Requests take the path without "/api", while the URIs inside the answers carry it, so expected
// URIs are built as "/api" + kOps. The operation name is appended directly after the trailing
// slash.
const std::string kOps = "/servers/0/controllers/0/physicalDevices/8/operations/";

// Turns an array such as "isAllowed" into plain bools in the same order, so that one comparison
// checks both the length and the position of the flags. The position is what ties a flag to its
// action.
std::vector<bool> flags(const json::Array& array)
{
    std::vector<bool> result;
    for (const json::UnknownElement& e : array) {
        result.push_back(static_cast<const json::Boolean&>(e).Value());
    }
    return result;
}

std::string text(const json::Object& o, const char* name)
{
    return static_cast<const json::String&>(o[name]).Value();
}

// Returns a reference rather than a copy, and properties() builds on it, so the Answer passed in
// must outlive its use. The tests that read members this way hold the answer in a named local
// first.
const json::Object& value(const Answer& a)
{
    return a.body["value"];
}

const json::Object& properties(const Answer& a)
{
    return value(a)["properties"];
}

// The smallest POST body the operations take. The name goes in unchanged, which lets a test send
// one that no operation offers, such as "start" in lower case.
json::Object action(const std::string& name)
{
    json::Object body;
    body["action"] = json::String(name);
    return body;
}

class DriveOperations : public DriveFixture {
protected:
    // The sequence number 3 set here is the last figure in the commands the tests expect, as in
    // "startRebuild 8 3". Changing it breaks those texts.
    void SetUp() override
    {
        DriveFixture::SetUp();
        Bytes& pd = addDrive(8);
        record(pd).set(drovex::pdinfo::kSequence, 3);
    }
    // Builds a new view over the bytes of drive 8 on each call, so a write through it is what the
    // next request reads.
    static drovex::MutableRecord drive() { return record(state().drives[8]); }
    // Sets bits and clears none. A test that goes through several rows has to clear the bits of
    // the row before, or they add up.
    static void allow(const std::vector<drovex::BitField>& bits)
    {
        for (const drovex::BitField& bit : bits) {
            drive().set(bit, 1);
        }
    }
    // Puts the drive in a state of background work. The active bits go into both the drive record
    // and the progress record, which have to agree; the pause bits go into the drive record alone.
    static void running(std::uint32_t active, std::uint32_t pause = 0)
    {
        drive().set(drovex::pdinfo::kProgActive, active);
        drive().set(drovex::pdinfo::kProgPause, pause);
        Bytes& progress = state().progress[8];
        progress.assign(drovex::pdprogress::kSize, 0);
        drovex::MutableRecord r(progress.data(), progress.size());
        r.set(drovex::pdprogress::kActive, active);
        // All three blocks are filled whatever `active` says, so a missing "progress" member in an
        // answer comes from the state logic and not from an empty block. A block holds two 16-bit
        // values: the progress, where 32768 of 65535 is about 50%, and the elapsed seconds, here
        // 600.
        for (const drovex::Field block :
             {drovex::pdprogress::kRebuild, drovex::pdprogress::kPatrol, drovex::pdprogress::kClear}) {
            r.set(block.offset, 2, 32768);
            r.set(block.offset + 2, 2, 600);
        }
    }
};

TEST_F(DriveOperations, RebuildRows)
{
    using namespace drovex::pdinfo;
    // `full` lists the flags expected with full access in the order START, STOP, PAUSE, RESUME.
    // `progress` stands for both the "isProgressAvailable" flag and the presence of the "progress"
    // member.
    struct Case {
        std::vector<drovex::BitField> allowed;
        std::uint32_t active;
        bool suspendResume;
        const char* state;
        std::vector<bool> full;
        bool progress;
    };
    // The second and the sixth row differ in suspendResume alone. With the rebuild active and just
    // STOP allowed, a controller without suspend and resume reports ONGOING; one with it needs the
    // suspend bit for ONGOING, finds neither that nor the resume bit, and reports NOT-RUNNING with
    // nothing allowed. The fourth row is PAUSED through its resume bit, with no active bit set.
    const std::vector<Case> cases = {
        {{kAllowStopRebuild, kAllowSuspendRebuild},
         drovex::kPdProgRebuild,
         true,
         "ONGOING",
         {false, true, true, false},
         true},
        {{kAllowStopRebuild}, drovex::kPdProgRebuild, false, "ONGOING", {false, true, false, false}, true},
        {{}, drovex::kPdProgRebuild, false, "ONGOING", {false, false, false, false}, true},
        {{kAllowStopRebuild, kAllowResumeRebuild}, 0, true, "PAUSED", {false, true, false, true}, false},
        {{kAllowStartRebuild}, 0, true, "NOT-RUNNING", {true, false, false, false}, false},
        {{kAllowStopRebuild},
         drovex::kPdProgRebuild,
         true,
         "NOT-RUNNING",
         {false, false, false, false},
         false},
        {{}, 0, false, "NOT-RUNNING", {false, false, false, false}, false},
    };
    // Full access has to come first, because readOnly() is not undone within the test.
    for (bool full : {true, false}) {
        if (!full) {
            readOnly();
        }
        for (std::size_t i = 0; i < cases.size(); ++i) {
            const Case& c = cases[i];
            // Clears the whole word of allowed operations, since allow() would otherwise add this
            // row's bits to those of the row before.
            drive().set(kAllowedOps, 0);
            allow(c.allowed);
            running(c.active, drovex::kPdProgRebuild); // a pause bit on its own decides nothing
            record(state().ctrlInfo)
                .set(drovex::ctrlinfo::kAdapterOperations2SupportSuspendResumeBGops, c.suspendResume ? 1 : 0);
            const Answer a = get(kOps + "REBUILD");
            ASSERT_EQ(200, a.status) << i;
            EXPECT_EQ(c.state, text(properties(a), "state")) << i;
            // Read-only access turns all four flags off but leaves the array at its full length.
            // The state and the progress are expected to be the same for both access levels.
            EXPECT_EQ(full ? c.full : std::vector<bool>(4, false), flags(properties(a)["isAllowed"])) << i;
            EXPECT_EQ(c.progress,
                      static_cast<const json::Boolean&>(properties(a)["isProgressAvailable"]).Value())
                << i;
            // Without progress the member is left out altogether, not written as an empty object.
            EXPECT_EQ(c.progress, properties(a).Find("progress") != properties(a).end()) << i;
        }
    }
}

TEST_F(DriveOperations, RebuildDescriptorMembersInOrder)
{
    allow({drovex::pdinfo::kAllowStopRebuild, drovex::pdinfo::kAllowSuspendRebuild});
    running(drovex::kPdProgRebuild);
    const Answer a = get(kOps + "REBUILD");
    ASSERT_EQ(200, a.status);
    EXPECT_EQ((std::vector<std::string>{"status", "value"}), Answer::names(a.body));
    EXPECT_EQ((std::vector<std::string>{"self", "upon", "properties"}), Answer::names(value(a)));
    // "progress" comes last and is in the list because the rebuild is active; in the states
    // without progress the list ends at "isRebootRequired".
    EXPECT_EQ((std::vector<std::string>{"type", "subType", "action", "state", "isProgressAvailable",
                                        "isAllowed", "isRebootRequired", "progress"}),
              Answer::names(properties(a)));
    EXPECT_EQ("/api" + kOps + "REBUILD", text(value(a)["self"], "uri"));
    EXPECT_EQ("OPERATION", text(value(a)["self"], "type"));
    // "upon" names the drive the operation acts on: the operation's own URI without
    // "/operations/REBUILD".
    EXPECT_EQ("/api/servers/0/controllers/0/physicalDevices/8", text(value(a)["upon"], "uri"));
    EXPECT_EQ("PHYSICAL-DEVICE", text(value(a)["upon"], "type"));
    EXPECT_EQ((std::vector<bool>(4, false)), flags(properties(a)["isRebootRequired"]));
    const json::Object& progress = properties(a)["progress"];
    EXPECT_TRUE(progress.Find("percentage") != progress.end());
    EXPECT_TRUE(progress.Find("startDateTime") != progress.end());
    // Point-in-time progress: no start time.
    record(state().ctrlInfo).set(drovex::ctrlinfo::kAdapterOperations2SupportPointInTimeProgress, 1);
    const Answer again = get(kOps + "REBUILD");
    const json::Object& pit = properties(again)["progress"];
    EXPECT_TRUE(pit.Find("startDateTime") == pit.end());
}

TEST_F(DriveOperations, PatrolReadRows)
{
    // `statusRead` says whether the GET is expected to ask the controller for its patrol read
    // status, which the count of commands then confirms.
    struct Case {
        const char* generation;
        std::uint8_t prState;
        std::uint32_t active, pause;
        const char* state;
        bool statusRead;
    };
    // The patrol state and the drive's bits decide together: the same pause bit gives PAUSED with
    // state 4 and NOT-RUNNING with state 3. For generation "GX3" the status is not asked for, and
    // even an active bit leaves the state at NOT-RUNNING.
    const std::vector<Case> cases = {
        {"BK", 2, drovex::kPdProgPatrol, 0, "ONGOING", true},
        {"BK", 2, 0, 0, "NOT-RUNNING", true},
        {"BK", 4, 0, drovex::kPdProgPatrol, "PAUSED", true},
        {"BK", 3, 0, drovex::kPdProgPatrol, "NOT-RUNNING", true},
        {"GX3", 2, drovex::kPdProgPatrol, 0, "NOT-RUNNING", false},
    };
    for (const Case& c : cases) {
        state().generation = c.generation;
        record(state().patrolStatus).set(drovex::patrolreadstatus::kState, c.prState);
        running(c.active, c.pause);
        state().failures["getControllerPatrolReadStatusInfo"] = 0;
        // Taken after the setup and right before the GET, so that the difference counts the
        // commands of this one request.
        const int before = state().commands;
        const Answer a = get(kOps + "PATROL-READ");
        ASSERT_EQ(200, a.status);
        EXPECT_EQ(c.state, text(properties(a), "state"));
        // No patrol read action is offered on a drive, not even with full access, yet the array
        // keeps its four places.
        EXPECT_EQ((std::vector<bool>(4, false)), flags(properties(a)["isAllowed"]));
        EXPECT_EQ(std::string(c.state) == "ONGOING", properties(a).Find("progress") != properties(a).end());
        // Controller, drive, generation, [status], [progress].
        const int expected = 3 + (c.statusRead ? 1 : 0) + (std::string(c.state) == "ONGOING" ? 1 : 0);
        // The first row costs 3 + 1 + 1 = 5 commands, the second 3 + 1 = 4, and the "GX3" row 3. A
        // record read twice would show up here.
        EXPECT_EQ(expected, state().commands - before) << c.generation << int(c.prState);
    }
    // The last row left the generation at "GX3", for which the status is not read; without this
    // line the failure set next would never be met.
    state().generation = "BK";
    state().failures["getControllerPatrolReadStatusInfo"] = 3;
    const Answer failed = get(kOps + "PATROL-READ");
    EXPECT_EQ(500, failed.status);
    EXPECT_EQ(0x11007u, failed.code());
    // A failed status read gives an error without a "value", not a descriptor with a guessed
    // state.
    EXPECT_TRUE(failed.body.Find("value") == failed.body.end());
}

TEST_F(DriveOperations, ClearRows)
{
    // `full` holds two flags, START and then STOP. The active bit alone decides the state and
    // STOP, while START needs the allowed bit and a drive that is not being cleared.
    struct Case {
        bool active, allowed;
        const char* state;
        std::vector<bool> full;
    };
    const std::vector<Case> cases = {
        {true, true, "ONGOING", {false, true}},
        {true, false, "ONGOING", {false, true}},
        {false, true, "NOT-RUNNING", {true, false}},
        {false, false, "NOT-RUNNING", {false, false}},
    };
    for (bool full : {true, false}) {
        if (!full) {
            readOnly();
        }
        for (const Case& c : cases) {
            drive().set(drovex::pdinfo::kAllowPdClear, c.allowed ? 1 : 0);
            // The cast gives both arms of the conditional the unsigned type that running() takes.
            running(c.active ? static_cast<std::uint32_t>(drovex::kPdProgClear) : 0u);
            const Answer a = get(kOps + "CLEAR");
            ASSERT_EQ(200, a.status);
            EXPECT_EQ((std::vector<std::string>{"self", "upon", "parameters", "properties"}),
                      Answer::names(value(a)));
            // The descriptor shows false in every row; a POST brings its own value in
            // "parameters".
            EXPECT_FALSE(static_cast<const json::Boolean&>(value(a)["parameters"]["isDestructive"]).Value());
            EXPECT_EQ(c.state, text(properties(a), "state"));
            EXPECT_EQ(full ? c.full : std::vector<bool>(2, false), flags(properties(a)["isAllowed"]));
            EXPECT_EQ(c.active, properties(a).Find("progress") != properties(a).end());
        }
    }
}

TEST_F(DriveOperations, SecurityDescriptor)
{
    for (bool full : {true, false}) {
        if (!full) {
            readOnly();
        }
        for (bool allowed : {true, false}) {
            drive().set(drovex::pdinfo::kAllowEnableSecurity, allowed ? 1 : 0);
            const Answer a = get(kOps + "SECURITY");
            ASSERT_EQ(200, a.status);
            EXPECT_EQ((std::vector<std::string>{"type", "subType", "action", "isAllowed", "isRebootRequired",
                                                "isProgressAvailable", "state"}),
                      Answer::names(properties(a)));
            // The braces make a vector of one element holding the flag. Parentheses would take the
            // flag as a size instead.
            EXPECT_EQ(std::vector<bool>{full && allowed}, flags(properties(a)["isAllowed"]));
            EXPECT_EQ("NONE", text(properties(a), "state"));
        }
    }
}

TEST_F(DriveOperations, ActionsSendTheirCommandWithTheSequenceNumber)
{
    // `sent` is the command as the fixture records it: its name, the drive id and the sequence
    // number from SetUp().
    struct Case {
        const char* operation;
        const char* action;
        const char* sent;
    };
    const std::vector<Case> cases = {
        {"REBUILD", "START", "startRebuild 8 3"}, {"REBUILD", "STOP", "stopRebuild 8 3"},
        {"REBUILD", "PAUSE", "pauseRebuild 8 3"}, {"REBUILD", "RESUME", "resumeRebuild 8 3"},
        {"CLEAR", "START", "startPDClear 8 3"},   {"CLEAR", "STOP", "stopPDClear 8 3"},
        {"SECURITY", "ENABLE", "secureJBOD 8 3"},
    };
    // The drive in the state whose REBUILD row allows every action: a
    // rebuild that may stop, pause and resume.
    allow({drovex::pdinfo::kAllowStartRebuild, drovex::pdinfo::kAllowStopRebuild,
           drovex::pdinfo::kAllowSuspendRebuild, drovex::pdinfo::kAllowResumeRebuild});
    for (const Case& c : cases) {
        // Emptied for each row, so the comparison below also proves that one POST sends exactly
        // one command.
        state().sent.clear();
        // START only from a drive whose row offers it, RESUME from a paused one.
        const std::string a1 = c.action;
        // START drops the stop bit. STOP and PAUSE have both the stop and the suspend bit. RESUME
        // keeps stop without suspend, the stop and resume pair that RebuildRows expects as PAUSED.
        if (std::string(c.operation) == "REBUILD") {
            drive().set(drovex::pdinfo::kAllowStopRebuild, a1 == "START" ? 0 : 1);
            drive().set(drovex::pdinfo::kAllowSuspendRebuild, a1 == "STOP" || a1 == "PAUSE" ? 1 : 0);
        }
        const Answer a = post(kOps + c.operation, action(c.action));
        EXPECT_EQ(200, a.status) << c.sent;
        EXPECT_EQ(0u, a.code());
        EXPECT_EQ(std::vector<std::string>{c.sent}, state().sent);
    }
    // START of a clear takes an object as "parameters", and refuses anything
    // else as an operation it does not offer.
    json::Object clear = action("START");
    clear["parameters"]["isDestructive"] = json::Boolean(true);
    EXPECT_EQ(200, post(kOps + "CLEAR", clear).status);
    clear["parameters"] = json::String("yes");
    // The accepted POST above has recorded its command, which would spoil the check that the
    // refused one sends nothing.
    state().sent.clear();
    const Answer refused = post(kOps + "CLEAR", clear);
    EXPECT_EQ(400, refused.status);
    EXPECT_EQ(69637u, refused.code());
    EXPECT_TRUE(state().sent.empty());
}

// A REBUILD action the drive's row does not allow in its state is refused
// as the controller refuses it (400 {69636}), and never sent.
TEST_F(DriveOperations, RebuildActionsTheRowDoesNotAllowAreNotSent)
{
    using namespace drovex::pdinfo;
    // `refused` lists the actions missing from the row. With stop and suspend allowed on a running
    // rebuild, for example, START and RESUME are left over.
    struct Case {
        std::vector<drovex::BitField> allowed;
        std::uint32_t active;
        std::vector<const char*> refused;
    };
    const std::vector<Case> cases = {
        {{}, 0, {"START", "STOP", "PAUSE", "RESUME"}},
        {{kAllowStartRebuild}, 0, {"STOP", "PAUSE", "RESUME"}},
        {{kAllowStopRebuild, kAllowSuspendRebuild}, drovex::kPdProgRebuild, {"START", "RESUME"}},
        {{kAllowStopRebuild, kAllowResumeRebuild}, 0, {"START", "PAUSE"}},
    };
    for (const Case& c : cases) {
        // The four bits are cleared one by one before allow() sets those of the row, as allow()
        // clears nothing itself.
        for (const drovex::BitField bit :
             {kAllowStartRebuild, kAllowStopRebuild, kAllowSuspendRebuild, kAllowResumeRebuild}) {
            drive().set(bit, 0);
        }
        allow(c.allowed);
        running(c.active);
        for (const char* refused : c.refused) {
            state().sent.clear();
            const Answer a = post(kOps + "REBUILD", action(refused));
            EXPECT_EQ(400, a.status) << refused;
            // 69636 is for an action the operation knows but does not allow now; an action it does
            // not offer gets 69637 instead.
            EXPECT_EQ(69636u, a.code()) << refused;
            EXPECT_TRUE(state().sent.empty()) << refused;
        }
    }
}

TEST_F(DriveOperations, RefusedRequestsSendNothing)
{
    for (const char* operation : {"REBUILD", "CLEAR", "SECURITY"}) {
        state().sent.clear();
        // Action names are case-sensitive: "start" is not START.
        Answer a = post(kOps + operation, action("start"));
        EXPECT_EQ(400, a.status) << operation;
        EXPECT_EQ(69637u, a.code());
        EXPECT_EQ("Operation is either not allowed or not supported", a.description());
        // No action at all: none the operation offers (once 500 {1}).
        a = post(kOps + operation, json::Object());
        EXPECT_EQ(400, a.status) << operation;
        EXPECT_EQ(69637u, a.code());
        EXPECT_EQ("Operation is either not allowed or not supported", a.description());
        EXPECT_TRUE(state().sent.empty()) << operation;
        // A drive id beyond 16 bits names no drive: nothing is read or sent.
        const int before = state().commands;
        // 65544 is 65536 + 8, so an id cut to 16 bits would become 8 and hit the drive that does
        // exist.
        a = post("/servers/0/controllers/0/physicalDevices/65544/operations/" + std::string(operation),
                 action("START"));
        EXPECT_EQ(404, a.status) << operation;
        EXPECT_EQ(69633u, a.code());
        EXPECT_EQ(before, state().commands);
        EXPECT_TRUE(state().sent.empty()) << operation;
    }
    // A read-only session is refused before anything is read.
    readOnly();
    // Counting from zero lets the single check after the loop cover all three operations.
    state().commands = 0;
    for (const char* operation : {"REBUILD", "CLEAR", "SECURITY"}) {
        const Answer a = post(kOps + operation, action("START"));
        EXPECT_EQ(403, a.status) << operation;
        EXPECT_EQ(5062u, a.code());
    }
    EXPECT_EQ(0, state().commands);
}

TEST_F(DriveOperations, ControllerRefusalsCarryTheirCode)
{
    // A status the repository maps, and one it does not: never code 0.
    allow({drovex::pdinfo::kAllowStartRebuild});
    // The start bit allowed above is needed to get this far. Without it the row would refuse the
    // POST with 400, and the controller's status would never come into play.
    state().failures["startRebuild"] = 3;
    Answer a = post(kOps + "REBUILD", action("START"));
    EXPECT_EQ(500, a.status);
    EXPECT_EQ(0x11007u, a.code());
    state().failures["startRebuild"] = 77;
    a = post(kOps + "REBUILD", action("START"));
    EXPECT_EQ(500, a.status);
    EXPECT_EQ(1u, a.code());
    // A drive the controller does not have: not there, and no command.
    state().failures["getPhysicalDeviceInfo"] = 12;
    // Emptied so that nothing recorded for the two POSTs above counts against this one.
    state().sent.clear();
    a = post(kOps + "SECURITY", action("ENABLE"));
    EXPECT_EQ(404, a.status);
    EXPECT_EQ(0x11002u, a.code());
    EXPECT_TRUE(state().sent.empty());
    a = get(kOps + "CLEAR");
    EXPECT_EQ(404, a.status);
    EXPECT_TRUE(a.body.Find("value") == a.body.end());
    // A drive record that cannot be read for another reason stays the server's failure.
    state().failures["getPhysicalDeviceInfo"] = 3;
    // The same command fails with another status: 12 meant a missing drive and 404, while 3 gives
    // 500 and the code that status 3 also gave for startRebuild.
    a = get(kOps + "CLEAR");
    EXPECT_EQ(500, a.status);
    EXPECT_EQ(0x11007u, a.code());
}

TEST_F(DriveOperations, BadIdentifiers)
{
    // Each id would pass a lax conversion: "7a" as 7, -1 as 65535 in 16 bits, and 65536, one past
    // the largest 16-bit value, as 0.
    for (const char* path : {"/servers/0/controllers/7a/physicalDevices/8/operations/REBUILD",
                             "/servers/0/controllers/0/physicalDevices/-1/operations/CLEAR",
                             "/servers/0/controllers/0/physicalDevices/65536/operations/SECURITY"}) {
        const Answer a = get(path);
        EXPECT_EQ(404, a.status) << path;
        EXPECT_EQ(69633u, a.code()) << path;
    }
    // "007" is controller 7; the "upon" URI keeps the text.
    const Answer a = get("/servers/0/controllers/007/physicalDevices/008/operations/SECURITY");
    // "008" has to be read as a decimal number, since 8 is not an octal digit.
    ASSERT_EQ(200, a.status);
    EXPECT_EQ("/api/servers/0/controllers/007/physicalDevices/008", text(value(a)["upon"], "uri"));
    // Comes last because the repository is not put back within the test.
    dropRepository();
    EXPECT_EQ(500, get(kOps + "REBUILD").status);
    EXPECT_EQ(5057u, get(kOps + "REBUILD").code());
}

TEST_F(DriveOperations, TheOpeningsOrder)
{
    // An empty server id with the repository missing: a GET and the POSTs
    // that read the template values first answer 400, the POSTs that look
    // for the repository first 500.
    dropRepository();
    const std::string empty = "/servers//controllers/0/physicalDevices/8/operations/";
    for (const char* operation :
         {"REBUILD", "CLEAR", "SECURITY", "COPYBACK", "STATE-CHANGE", "PATROL-READ"}) {
        const Answer a = get(empty + operation);
        EXPECT_EQ(400, a.status) << operation;
        EXPECT_EQ(69633u, a.code()) << operation;
    }
    // PATROL-READ is among the GETs above but not here. The status shows which check came first:
    // 400 for the empty server id, 500 for the missing repository.
    for (const auto& expected : std::vector<std::pair<const char*, int>>{
             {"REBUILD", 400}, {"STATE-CHANGE", 400}, {"SECURITY", 500}, {"CLEAR", 500}, {"COPYBACK", 500}}) {
        const Answer a = post(empty + expected.first, action("START"));
        EXPECT_EQ(expected.second, a.status) << expected.first;
        // The code follows from the expected status, so a 500 carrying the code of a bad
        // identifier would fail too.
        EXPECT_EQ(expected.second == 400 ? 69633u : 5057u, a.code()) << expected.first;
    }
}

} // namespace
} // namespace drivetest
