// The LOCATE and REMOVAL operations in-process: the allow rules of both
// descriptors over the drive and controller records, the BK-only locate
// limit, and the commands each POST sends.
#include "DriveFixture.h"
#include "DriveRecords.h"

#include "controllerlib/records/CtrlInfoFields.h"
#include "controllerlib/records/PhysicalDrive.h"
#include "json/Reader.h"

#include <sstream>

namespace drivetest {
namespace {

// Drive 8 of controller 0; the slash at the end lets a test append LOCATE or REMOVAL directly. The
// 8 has to agree with the drive added in SetUp and with the first number of the commands expected
// below.
const std::string kOps = "/servers/0/controllers/0/physicalDevices/8/operations/";

// Collects the flags in the order of the descriptor's array, so comparing the result with a
// literal vector checks their count and positions too. The cast of each element is unchecked: the
// array must hold booleans only.
std::vector<bool> allowed(const Answer& a)
{
    std::vector<bool> result;
    const json::Array& array = a.body["value"]["properties"]["isAllowed"];
    for (const json::UnknownElement& e : array) {
        result.push_back(static_cast<const json::Boolean&>(e).Value());
    }
    return result;
}

// Reads literal JSON, so that a case can carry what action() cannot build: a time given as a
// string, a number in place of the parameters, or no action at all.
json::Object parse(const std::string& text)
{
    std::istringstream in(text);
    json::Object body;
    json::Reader::Read(body, in);
    return body;
}

json::Object action(const std::string& name)
{
    json::Object body;
    body["action"] = json::String(name);
    return body;
}

// Adds one drive with id 8 to the base fixture. The tests change its record or the controller's
// between requests and look at the answer and at the commands recorded in state().sent.
class LocateRemoval : public DriveFixture {
protected:
    void SetUp() override
    {
        DriveFixture::SetUp();
        Bytes& pd = addDrive(8);
        // The removal commands carry this number after the drive id: PREPARE is expected as
        // "preparePhysicalDeviceRemoval 8 3".
        record(pd).set(drovex::pdinfo::kSequence, 3);
    }
    // A view of the stored record, not a copy: a field set through it is what the next request
    // reads.
    static drovex::MutableRecord drive() { return record(state().drives[8]); }
};

TEST_F(LocateRemoval, LocateDescriptor)
{
    drive().set(drovex::pdinfo::kAllowLocate, 1);
    Answer a = get(kOps + "LOCATE");
    ASSERT_EQ(200, a.status);
    const json::Object& value = a.body["value"];
    // The names are compared as an ordered list, so a member that moves fails the test just as a
    // missing one does.
    EXPECT_EQ((std::vector<std::string>{"self", "upon", "parameters", "properties"}), Answer::names(value));
    // The configured 300 seconds are more than the command's byte carries:
    // the longest time offered is the one a START sends as asked.
    EXPECT_EQ(255, static_cast<const json::Number&>(value["parameters"]["maxLocateTimeInSec"]).Value());
    EXPECT_EQ((std::vector<std::string>{"type", "subType", "action", "isRebootRequired",
                                        "isProgressAvailable", "state", "isAllowed"}),
              Answer::names(value["properties"]));
    EXPECT_EQ("NONE", static_cast<const json::String&>(value["properties"]["state"]).Value());
    // One bit of the drive governs both flags: with kAllowLocate at 1 both are true, at 0 both are
    // false.
    EXPECT_EQ((std::vector<bool>{true, true}), allowed(a));

    // Not offered by the drive, or a generation other than BK (no limit then).
    drive().set(drovex::pdinfo::kAllowLocate, 0);
    EXPECT_EQ((std::vector<bool>{false, false}), allowed(get(kOps + "LOCATE")));
    drive().set(drovex::pdinfo::kAllowLocate, 1);
    for (const char* generation : {"GX3", ""}) {
        state().generation = generation;
        a = get(kOps + "LOCATE");
        ASSERT_EQ(200, a.status);
        EXPECT_EQ((std::vector<std::string>{"self", "upon", "properties"}), Answer::names(a.body["value"]));
    }
    // Back to BK before the read is made to fail; otherwise the missing parameters could come from
    // the empty generation left by the loop.
    state().generation = "BK";
    state().failures["getControllerGenName"] = 3;
    a = get(kOps + "LOCATE");
    ASSERT_EQ(200, a.status);
    EXPECT_EQ((std::vector<std::string>{"self", "upon", "properties"}), Answer::names(a.body["value"]));
    state().failures.clear();

    // The drive's locate bit is still 1 from above, so it is the read-only access alone that turns
    // both flags off.
    readOnly();
    EXPECT_EQ((std::vector<bool>{false, false}), allowed(get(kOps + "LOCATE")));
}

TEST_F(LocateRemoval, LocateTimesSent)
{
    struct Case {
        const char* body;
        int status;
        const char* sent; // null: nothing sent
    };
    // A START without a time sends 0, and a STOP sends no time even when the body has one. Every
    // time is taken or refused as a whole: 12.0 is sent as 12, while 254.9 is refused for its
    // fraction although it lies below 255.
    const std::vector<Case> cases = {
        {R"({"action":"START"})", 200, "startPhysicalDeviceLocate 8 0"},
        {R"({"action":"START","parameters":{}})", 200, "startPhysicalDeviceLocate 8 0"},
        // The command counts whole seconds: a fraction is refused, never cut.
        {R"({"action":"START","parameters":{"locateTimeInSec":12.9}})", 400, nullptr},
        {R"({"action":"START","parameters":{"locateTimeInSec":0.25}})", 400, nullptr},
        {R"({"action":"START","parameters":{"locateTimeInSec":0.9999}})", 400, nullptr},
        {R"({"action":"START","parameters":{"locateTimeInSec":12.0}})", 200,
         "startPhysicalDeviceLocate 8 12"},
        // A time of another kind, or beyond the descriptor's longest, is refused.
        {R"({"action":"START","parameters":{"locateTimeInSec":"60"}})", 400, nullptr},
        {R"({"action":"START","parameters":{"locateTimeInSec":255}})", 200,
         "startPhysicalDeviceLocate 8 255"},
        // Beyond one byte: refused, never cut to the longest time or to its low bits.
        {R"({"action":"START","parameters":{"locateTimeInSec":254.9}})", 400, nullptr},
        {R"({"action":"START","parameters":{"locateTimeInSec":255.5}})", 400, nullptr},
        {R"({"action":"START","parameters":{"locateTimeInSec":256}})", 400, nullptr},
        {R"({"action":"START","parameters":{"locateTimeInSec":300}})", 400, nullptr},
        {R"({"action":"START","parameters":{"locateTimeInSec":301}})", 400, nullptr},
        {R"({"action":"START","parameters":{"locateTimeInSec":1e300}})", 400, nullptr},
        {R"({"action":"START","parameters":{"locateTimeInSec":-1}})", 400, nullptr},
        {R"({"action":"STOP","parameters":{"locateTimeInSec":60}})", 200, "stopPhysicalDeviceLocate 8"},
        {R"({"action":"start"})", 400, nullptr},
        {R"({"action":"START","parameters":5})", 400, nullptr},
        // No action: none the operation offers (once 500 {1}).
        {R"({"parameters":{}})", 400, nullptr},
    };
    for (const Case& c : cases) {
        // Without this the commands of earlier cases would stay in the list and the comparison of
        // the whole list below would fail.
        state().sent.clear();
        const Answer a = post(kOps + "LOCATE", parse(c.body));
        EXPECT_EQ(c.status, a.status) << c.body;
        EXPECT_EQ(c.status == 200 ? 0u : c.status == 400 ? 69637u : 1u, a.code()) << c.body;
        // Comparing the whole list also catches a second command, or one sent in spite of a
        // refusal.
        EXPECT_EQ(c.sent == nullptr ? std::vector<std::string>{} : std::vector<std::string>{c.sent},
                  state().sent)
            << c.body;
    }
}

TEST_F(LocateRemoval, ALocateBeyondTheLongestSaysWhichMemberAndTheLimit)
{
    const Answer a =
        post(kOps + "LOCATE", parse(R"({"action":"START","parameters":{"locateTimeInSec":3000}})"));
    EXPECT_EQ(400, a.status);
    EXPECT_EQ(69637u, a.code());
    EXPECT_EQ(
        "parameters.locateTimeInSec 3000 is above 255, the most this server takes (maxLocateTimeInSec in "
        "the operation's descriptor)",
        a.description());
    EXPECT_TRUE(state().sent.empty());
}

// Runs each row twice, with full access and read-only, and expects the row's own flags in the
// first pass only.
TEST_F(LocateRemoval, RemovalRule)
{
    using namespace drovex::pdinfo;
    // One state of drive and controller. ops holds the operation bits the drive offers, needsBit
    // tells whether the controller demands the prepare bit, and full holds the flags expected with
    // full access.
    struct Case {
        const char* name;
        std::string generation;
        std::uint16_t fwState;
        std::uint8_t prepared;
        std::uint8_t power;
        std::uint16_t enclosure;
        std::vector<drovex::BitField> ops;
        bool needsBit;
        std::vector<bool> full;
    };
    const std::uint16_t none = drovex::pdlist::kNoEnclosure;
    // In these rows the first flag needs a BK controller, firmware state 0, an enclosure, power
    // state 0 and a drive not yet prepared, plus the prepare bit if the controller asks for it.
    // The second needs a prepared drive in state 0 inside an enclosure, and stays true when that
    // drive is spun down.
    const std::vector<Case> cases = {
        {"unconfigured good", "BK", 0, 0, 0, 1, {}, false, {true, false}},
        {"controller wants the bit, drive lacks it", "BK", 0, 0, 0, 1, {}, true, {false, false}},
        {"controller wants the bit, drive has it",
         "BK",
         0,
         0,
         0,
         1,
         {kAllowPrepareForRemoval},
         true,
         {true, false}},
        {"prepared", "BK", 0, 1, 0, 1, {}, false, {false, true}},
        {"prepared and spun down", "BK", 0, 1, 1, 1, {}, false, {false, true}},
        {"spun down, not prepared", "BK", 0, 0, 1, 1, {}, false, {false, false}},
        {"JBOD, not prepared", "BK", 64, 0, 0, 1, {}, false, {false, false}},
        {"member of a virtual drive", "BK", 24, 0, 0, 1, {kAllowMakeOffline}, false, {false, false}},
        {"prepared member", "BK", 24, 1, 0, 1, {kAllowMakeOffline}, false, {false, false}},
        {"hot spare", "BK", 2, 0, 0, 1, {kAllowRemoveSpare}, false, {false, false}},
        {"rebuilding", "BK", 20, 0, 0, 1, {kAllowStopRebuild}, false, {false, false}},
        {"offline", "BK", 16, 0, 0, 1, {kAllowMakeOnline}, false, {false, false}},
        {"unconfigured bad", "BK", 1, 0, 0, 1, {}, false, {false, false}},
        {"outside an enclosure", "BK", 0, 0, 0, none, {}, false, {false, false}},
        {"prepared outside an enclosure", "BK", 0, 1, 0, none, {}, false, {false, false}},
        {"GX3 controller", "GX3", 0, 0, 0, 1, {}, false, {false, false}},
    };
    // Full access has to come first, because nothing in this test takes readOnly() back.
    for (bool full : {true, false}) {
        if (!full) {
            readOnly();
        }
        for (const Case& c : cases) {
            state().generation = c.generation;
            record(state().ctrlInfo)
                .set(drovex::ctrlinfo::kAdapterOperations3RemovalNeedsPrepareBit, c.needsBit);
            drive().set(kFwState, c.fwState);
            drive().set(kDisabledForRemoval, c.prepared);
            drive().set(kPowerState, c.power);
            drive().set(kEnclDeviceId, c.enclosure);
            // Clears the whole field before the row's bits are set. Otherwise the prepare bit of
            // the third row would still be there for the rows after it.
            drive().set(kAllowedOps, 0);
            for (const drovex::BitField& bit : c.ops) {
                drive().set(bit, 1);
            }
            const Answer a = get(kOps + "REMOVAL");
            ASSERT_EQ(200, a.status) << c.name;
            const std::vector<bool> expected = full ? c.full : std::vector<bool>{false, false};
            EXPECT_EQ(expected, allowed(a)) << c.name << " " << full;
            EXPECT_EQ((std::vector<std::string>{"self", "upon", "properties"}),
                      Answer::names(a.body["value"]));
        }
    }
    // The generation name cannot be read: nothing is offered, not a failure.
    state().generation = "BK";
    state().failures["getControllerGenName"] = 3;
    const Answer a = get(kOps + "REMOVAL");
    ASSERT_EQ(200, a.status);
    EXPECT_EQ((std::vector<bool>{false, false}), allowed(a));
}

TEST_F(LocateRemoval, RemovalCommands)
{
    for (const auto& c : std::vector<std::pair<const char*, const char*>>{
             {"PREPARE", "preparePhysicalDeviceRemoval 8 3"}, {"UNDO", "undoPhysicalDeviceRemoval 8 3"}}) {
        // Each action must send exactly one command, so the list starts empty for both.
        state().sent.clear();
        EXPECT_EQ(200, post(kOps + "REMOVAL", action(c.first)).status);
        EXPECT_EQ(std::vector<std::string>{c.second}, state().sent);
    }
    // The controller's refusal, one status the repository does not know:
    // code 1, never 0.
    state().failures["undoPhysicalDeviceRemoval"] = 77;
    Answer a = post(kOps + "REMOVAL", action("UNDO"));
    EXPECT_EQ(500, a.status);
    EXPECT_EQ(1u, a.code());
    // Emptied once for the two refused posts that follow; the check after the second one covers
    // both.
    state().sent.clear();
    // Action names are matched by case: "prepare" is not PREPARE and is refused as a bad request.
    a = post(kOps + "REMOVAL", action("prepare"));
    EXPECT_EQ(400, a.status);
    EXPECT_EQ(69637u, a.code());
    // An unknown drive is not there (the read's status), whatever the action.
    state().failures["getPhysicalDeviceInfo"] = 12;
    // The same unknown action gave 400 above. Now it gives 404, which shows that the drive is read
    // before the action is judged.
    a = post(kOps + "REMOVAL", action("prepare"));
    EXPECT_EQ(404, a.status);
    EXPECT_EQ(0x11002u, a.code());
    EXPECT_TRUE(state().sent.empty());

    readOnly();
    // The failing drive read is still set and START is no action of REMOVAL, yet both posts answer
    // 403: access is checked before the drive and the action. The counter starts at 0 here to show
    // that a refused post issues no command.
    state().commands = 0;
    for (const char* operation : {"REMOVAL", "LOCATE"}) {
        a = post(kOps + operation, action("START"));
        EXPECT_EQ(403, a.status);
        EXPECT_EQ(5062u, a.code());
    }
    EXPECT_EQ(0, state().commands);
}

} // namespace
} // namespace drivetest
