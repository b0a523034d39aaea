// STATE-CHANGE: the offer rules on hand-built drive records (state per
// firmware state, the EPD and JBOD behaviours, the busy rule, isDestructive),
// and the descriptor and the moves in-process with the commands they send.
#include "DriveFixture.h"
#include "DriveRecords.h"

#include "plugins/physicaldisk/DriveStateOffer.h"

#include "controllerlib/records/ConfigData.h"
#include "controllerlib/records/ControllerSettings.h"
#include "controllerlib/records/CtrlInfoFields.h"
#include "controllerlib/records/LogicalDrive.h"
#include "controllerlib/records/OperatingSystemDisks.h"
#include "controllerlib/records/PhysicalDrive.h"

namespace drivetest {
namespace {

using namespace plugins::physicaldisk;
using namespace drovex::pdinfo;
using States = std::vector<std::string>;
using Flags = std::vector<bool>;

// One row of the rule table: the inputs of a state offer, then what is expected of it. The same
// row is run with full access and again read-only.
struct OfferCase {
    const char* name;
    std::uint16_t fwState;
    // Each listed bit is set to 1 in a zeroed drive record, so a permission or property left out
    // of the row counts as absent.
    std::vector<drovex::BitField> bits; // allowed operations and drive properties
    std::uint32_t active, pause;        // PDInfo progress bits
    bool makeEpd;
    std::uint16_t mode;
    // Passed beside the drive record rather than in it: "ugood clearing" has no progress bit in
    // its record and still expects no state.
    std::uint32_t progressActive; // PDProgress
    // The first two are handed over as callbacks, so the rules ask for them only when needed;
    // local is a plain input.
    bool partitions, deletable, local;
    States states;
    // Expected isAllowed with full access. It is compared as a whole list and need not match the
    // states in length: "online busy" has two states and three flags, "hot spare" no state and one
    // false.
    Flags full;
    bool destructive;
};

// Turns a row into a drive record and a StateOfferInput, and runs the rules on them. The caller
// owns partitionReads and it is never reset here, so it adds up over several calls.
StateOffer offerOf(const OfferCase& c, bool fullAccess, int& partitionReads)
{
    static Bytes pd;
    // The buffer is shared by all calls, so it is zeroed first; otherwise bits set for one row
    // would leak into the next.
    pd.assign(kSize, 0);
    record(pd).set(kFwState, c.fwState);
    for (const drovex::BitField& bit : c.bits) {
        record(pd).set(bit, 1);
    }
    record(pd).set(kProgActive, c.active);
    record(pd).set(kProgPause, c.pause);
    StateOfferInput in;
    in.drive = drovex::ConstRecord(pd.data(), pd.size());
    in.makeEpd = c.makeEpd;
    in.behaviourMode = c.mode;
    in.progressActive = c.progressActive;
    in.fullAccess = fullAccess;
    in.localServer = c.local;
    // Counts each question about partitions, so a test can prove that none was asked. The captures
    // are references, which is enough because the rules run before this function returns.
    in.holdsPartitions = [&partitionReads, &c]() {
        ++partitionReads;
        return c.partitions;
    };
    in.exposingDriveDeletable = [&c]() { return c.deletable; };
    return stateOffer(in);
}

// Runs the rule table without a controller or a request. Rows often differ from a neighbour in one
// input, which pins down the rule behind it: "exposed online" in mode 5 is not destructive, while
// the same drive in mode 6 with partitions is.
TEST(DriveStateOffer, RulesPerStateAndBehaviour)
{
    const std::uint32_t patrol = drovex::kPdProgPatrol;
    const std::uint32_t rebuild = drovex::kPdProgRebuild;
    const std::vector<OfferCase> cases = {
        // name, firmware state, bits, active, paused, makeEPD, mode, progress, partitions, deletable, local,
        // states offered, isAllowed, isDestructive
        // clang-format off
        {"offline", 16, {}, 0, 0, false, 0, 0, false, false, true, {"ONLINE"}, {true}, false},
        {"online busy", 24, {kAllowMakeFailed, kAllowMakeOffline}, patrol, 0, false, 0, 0, false, false, true, {"OFFLINE", "FAILED"}, {true, true, true}, false},
        {"online paused rebuild", 24, {kAllowMakeOffline}, 0, rebuild, false, 0, 0, false, false, true, {"OFFLINE"}, {true, false}, false},
        {"online idle", 24, {kAllowMakeOffline}, 0, 0, false, 0, 0, false, false, true, {"OFFLINE"}, {true}, false},
        {"rebuilding", 20, {}, rebuild, 0, false, 0, 0, false, false, true, {"OFFLINE"}, {true, false}, false},
        {"hot spare", 2, {}, 0, 0, false, 0, 0, false, false, true, {}, {false}, false},
        {"copyback", 32, {}, 0, 0, false, 0, 0, false, false, true, {}, {false}, false},
        {"unconfigured bad", 1, {}, 0, 0, false, 0, 0, false, false, true, {"UNCONFIGURED-GOOD"}, {true}, false},
        {"failed", 17, {kAllowMakeOnline, kAllowMakeOffline}, 0, 0, false, 0, 0, false, false, true, {"ONLINE", "OFFLINE"}, {true, true}, false},
        {"failed without rights", 17, {}, 0, 0, false, 0, 0, false, false, true, {}, {false}, false},
        {"ugood in EPD mode", 0, {kAllowMakeBad, kAllowMakeSystem}, 0, 0, true, 5, 0, false, false, true, {"EPD", "UNCONFIGURED-BAD", "JBOD"}, {true, true, true}, false},
        {"ugood clearing", 0, {}, 0, 0, true, 5, drovex::kPdProgClear, false, false, true, {}, {false}, false},
        {"ugood foreign", 0, {kIsForeign}, 0, 0, true, 5, 0, false, false, true, {}, {false}, false},
        {"ugood in JBOD mode", 0, {kAllowMakeSystem}, 0, 0, true, 6, 0, false, false, true, {"JBOD", "JBOD"}, {true, true}, false},
        {"ugood without makeEPD", 0, {}, 0, 0, false, 5, 0, false, false, true, {}, {false}, false},
        {"exposed online, EPD mode", 24, {kIsEpd}, 0, 0, true, 5, 0, true, true, true, {"UNCONFIGURED-GOOD", "OFFLINE"}, {true, true}, false},
        {"exposed online, JBOD mode, partitions", 24, {kIsEpd}, 0, 0, true, 6, 0, true, true, true, {"UNCONFIGURED-GOOD", "OFFLINE"}, {true, true}, true},
        {"exposed, not deletable", 24, {kIsEpd}, 0, 0, true, 6, 0, false, false, true, {"UNCONFIGURED-GOOD", "OFFLINE"}, {false}, false},
        {"exposed offline", 16, {kIsEpd}, 0, 0, true, 0, 0, false, true, true, {"ONLINE"}, {true}, false},
        {"exposed busy is not busy", 24, {kIsEpd}, patrol, 0, true, 0, 0, false, true, true, {"OFFLINE"}, {true}, false},
        {"foreign exposed follows the others", 24, {kIsEpd, kIsForeign, kAllowMakeFailed}, 0, 0, true, 5, 0, false, false, true, {"FAILED"}, {true}, false},
        {"JBOD here with partitions", 64, {kAllowMakeUnconfigured}, 0, 0, false, 0, 0, true, false, true, {"UNCONFIGURED-GOOD"}, {true}, true},
        {"JBOD here without", 64, {kAllowMakeUnconfigured}, 0, 0, false, 0, 0, false, false, true, {"UNCONFIGURED-GOOD"}, {true}, false},
        {"JBOD elsewhere", 64, {kAllowMakeUnconfigured}, 0, 0, false, 0, 0, false, false, false, {"UNCONFIGURED-GOOD"}, {true}, true},
        // clang-format on
    };
    for (const OfferCase& c : cases) {
        int reads = 0;
        const StateOffer full = offerOf(c, true, reads);
        EXPECT_EQ(c.states, full.allowedState) << c.name;
        EXPECT_EQ(c.full, full.isAllowed) << c.name;
        EXPECT_EQ(c.destructive, full.isDestructive) << c.name;
        // Without full access the states are still listed, but no flag may be true and the
        // parameters are hidden.
        const StateOffer readOnly = offerOf(c, false, reads);
        EXPECT_EQ(c.states, readOnly.allowedState) << c.name;
        EXPECT_FALSE(readOnly.showsParameters()) << c.name;
        for (bool allowed : readOnly.isAllowed) {
            EXPECT_FALSE(allowed) << c.name;
        }
    }
    // Another server's JBOD drive is destructive without reading partitions.
    int reads = 0;
    // Relies on "JBOD elsewhere" being the last row, so new rows must go before it. That row has
    // partitions false and still expects destructive, so the answer cannot come from the partition
    // callback.
    offerOf(cases.back(), true, reads);
    EXPECT_EQ(0, reads);
}

// Names device 8, the drive that SetUp adds and the helpers below edit.
const std::string kPath = "/servers/0/controllers/0/physicalDevices/8/operations/STATE-CHANGE";

// Runs the operation through requests against drive 8. The tests change the records behind
// state(), send a request, then compare the answer and the commands logged in state().sent.
class StateChange : public DriveFixture {
protected:
    void SetUp() override
    {
        DriveFixture::SetUp();
        Bytes& pd = addDrive(8);
        // This sequence number comes back as the second number in the expected commands, as in
        // "setPDState 8 5 16".
        record(pd).set(kSequence, 5);
        // Switched on for all tests here, because the mode set by behaviour() has no effect on the
        // offer without it.
        record(state().ctrlInfo).set(drovex::ctrlinfo::kAdapterOperations3SupportPersonalityChange, 1);
    }
    static drovex::MutableRecord drive() { return record(state().drives[8]); }
    static void behaviour(std::uint16_t mode)
    {
        record(state().autoConfig).set(drovex::autoconfig::kAutoCfgOption, mode);
    }
    // Drive 8 exposed through logical drive 3; its disk's partitions marked or not.
    static void exposed(bool systemPartition)
    {
        // Overwrites the exposed bit and the firmware state, so a test that wants another state
        // must set it after calling exposed().
        drive().set(kIsEpd, 1);
        drive().set(kFwState, drovex::kPdOnline);
        // The same bit that the move table below switches for makeEpd.
        state().allowedOptions = 1u << 3;
        // Array 1 has drive 8 as its only member and logical drive 3 lies on array 1, which ties
        // the drive to the logical drive.
        state().configuration = configuration({{1, 100, {8}}}, {{3, 1}});
        Bytes& ld = state().logicalDrives[3];
        ld.assign(drovex::ldinfo::kSize, 0);
        // Without this permission the logical drive would not count as deletable, and the rule
        // table shows that return to UNCONFIGURED-GOOD is then not allowed.
        record(ld).set(drovex::ldinfo::kAllowDelete, 1);
        drovex::MutableRecord list = record(state().distribution);
        // One entry that pairs device 8 with target 3. The target leads to the partition record
        // below, hence the expected "getPartitionInfo 8 3".
        list.set(drovex::distribution::kCount, 1);
        list.set(drovex::distribution::kEntries, 2, 8);
        list.set(drovex::distribution::kEntries + drovex::distribution::kTargetId.offset, 1, 3);
        Bytes& parts = state().partitions[3];
        parts.assign(drovex::partitions::kSize, 0);
        record(parts).set(drovex::partitions::kKind, 2);
        record(parts).set(drovex::partitions::kCount, 1);
        // The single partition is always present; only its mark depends on the argument.
        record(parts).set(drovex::partitions::kEntries, 1, systemPartition ? 1 : 0);
    }
    // A complete request body for a move. Tests of bad input start from it and change one member.
    static json::Object move(const std::string& target)
    {
        json::Object body;
        body["action"] = json::String("START");
        body["parameters"]["state"] = json::String(target);
        return body;
    }
};

TEST_F(StateChange, DescriptorMembersAndParameters)
{
    // An offline drive has ONLINE to offer, so the parameters appear for a caller with full
    // access.
    drive().set(kFwState, drovex::kPdOffline);
    Answer a = get(kPath);
    ASSERT_EQ(200, a.status);
    const json::Object& value = a.body["value"];
    // The name lists are compared in order, so a reordered member fails as well as a missing one.
    EXPECT_EQ((std::vector<std::string>{"self", "upon", "properties", "parameters"}), Answer::names(value));
    EXPECT_EQ((std::vector<std::string>{"type", "subType", "action", "isAllowed", "state",
                                        "isProgressAvailable", "isRebootRequired"}),
              Answer::names(value["properties"]));
    EXPECT_EQ((std::vector<std::string>{"allowedState", "isDestructive"}),
              Answer::names(value["parameters"]));
    readOnly();
    a = get(kPath);
    ASSERT_EQ(200, a.status);
    // Both sides use a const reference to the same object, so the lookup adds nothing and the two
    // iterators can be compared.
    EXPECT_TRUE(a.body["value"].operator const json::Object&().Find("parameters") ==
                static_cast<const json::Object&>(a.body["value"]).end());
}

TEST_F(StateChange, ExposedDriveInJbodModeWithItsSystemPartition)
{
    // JBOD mode and the marked partition are both needed for the destructive answer; the rule
    // table has the EPD mode counterpart, which is not destructive.
    behaviour(kBehaviourJbod);
    exposed(true);
    const Answer a = get(kPath);
    ASSERT_EQ(200, a.status);
    const json::Object& parameters = a.body["value"]["parameters"];
    EXPECT_TRUE(static_cast<const json::Boolean&>(parameters["isDestructive"]).Value());
    // Without the personality support no behaviour mode is read: no exposed-drive rule.
    record(state().ctrlInfo).set(drovex::ctrlinfo::kAdapterOperations3SupportPersonalityChange, 0);
    state().commands = 0;
    const Answer b = get(kPath);
    ASSERT_EQ(200, b.status);
    EXPECT_FALSE(static_cast<const json::Boolean&>(b.body["value"]["parameters"]["isDestructive"]).Value());
}

// Checks for each target state the answer and the exact commands. An accepted move sends one
// command with device, sequence number and new state, so OFFLINE gives "setPDState 8 5 16"; a
// rejected one answers 400 with code 69637 and sends nothing.
TEST_F(StateChange, MovesAndTheCommandsTheySend)
{
    struct Case {
        const char* target;
        std::uint16_t fwState;
        bool makeEpd;
        int status;
        std::vector<std::string> sent;
    };
    // JBOD has two routes: without makeEpd it sets state 64, with it the drive is converted by the
    // same command as EPD. EPD without makeEpd is rejected.
    const std::vector<Case> cases = {
        {"OFFLINE", 24, false, 200, {"setPDState 8 5 16"}},
        {"ONLINE", 16, false, 200, {"setPDState 8 5 24"}},
        {"FAILED", 24, false, 200, {"setPDState 8 5 17"}},
        {"UNCONFIGURED-BAD", 0, false, 200, {"setPDState 8 5 1"}},
        {"UNCONFIGURED-GOOD", 1, false, 200, {"setPDState 8 5 0"}},
        {"JBOD", 0, false, 200, {"setPDState 8 5 64"}},
        {"JBOD", 0, true, 200, {"convertPDToEPD 8 5"}},
        {"EPD", 0, true, 200, {"convertPDToEPD 8 5"}},
        {"EPD", 0, false, 400, {}},
        {"UNCONFIGURED-GOOD", 24, true, 400, {}}, // online, not exposed
        {"SPARE", 0, false, 400, {}},
    };
    for (const Case& c : cases) {
        // The log and the drive record outlive a row, so the log is emptied and the state and
        // option set anew each time.
        state().sent.clear();
        drive().set(kFwState, c.fwState);
        state().allowedOptions = c.makeEpd ? 1u << 3 : 0;
        const Answer a = post(kPath, move(c.target));
        EXPECT_EQ(c.status, a.status) << c.target;
        EXPECT_EQ(c.status == 200 ? 0u : 69637u, a.code()) << c.target;
        EXPECT_EQ(c.sent, state().sent) << c.target;
    }
}

TEST_F(StateChange, TheExposedBootDriveNeedsConfirmation)
{
    // The partition is marked, so giving up the exposed drive would lose a system partition and
    // needs a confirmation.
    exposed(true);
    state().sent.clear();
    Answer a = post(kPath, move("UNCONFIGURED-GOOD"));
    EXPECT_EQ(400, a.status);
    EXPECT_EQ(5054u, a.code());
    EXPECT_EQ("This is an OS Drive. Device cannot be changed to Unconfigured Good", a.description());
    // The refusal comes after two reads, first the drive's target and then its partitions, and
    // before any command that changes something.
    EXPECT_EQ((std::vector<std::string>{"getPDDistributionForPD 8", "getPartitionInfo 8 3"}), state().sent);
    // "isDestructive" must be the boolean true.
    json::Object body = move("UNCONFIGURED-GOOD");
    body["parameters"]["isDestructive"] = json::String("true");
    EXPECT_EQ(5054u, post(kPath, body).code());
    body["parameters"]["isDestructive"] = json::Boolean(true);
    // Drops the reads logged by the refused request, so the list below belongs to the confirmed
    // one alone.
    state().sent.clear();
    a = post(kPath, body);
    // With the confirmation the partitions are still examined first, and the move is then made by
    // deleting logical drive 3, not by setting a drive state.
    EXPECT_EQ(200, a.status);
    EXPECT_EQ((std::vector<std::string>{"getPDDistributionForPD 8", "getPartitionInfo 8 3",
                                        "deleteLogicalDrive 3 1"}),
              state().sent);
    // A drive whose partitions cannot be read is treated as a boot drive.
    state().failures["getPartitionInfo"] = 4;
    EXPECT_EQ(5054u, post(kPath, move("UNCONFIGURED-GOOD")).code());
}

TEST_F(StateChange, AJbodDriveBackToUnconfiguredGood)
{
    drive().set(kFwState, drovex::kPdSystem);
    exposed(false);
    // exposed() is used here for its unmarked partition records only. The exposed bit, online
    // state and option it set are taken back, which leaves a plain JBOD drive.
    drive().set(kIsEpd, 0);
    drive().set(kFwState, drovex::kPdSystem);
    state().allowedOptions = 0;
    state().sent.clear();
    EXPECT_EQ(200, post(kPath, move("UNCONFIGURED-GOOD")).status);
    // Only the last command is compared, since reads may come before it.
    EXPECT_EQ("setPDState 8 5 0", state().sent.back());
    // A drive id above 255 cannot be examined: it needs the confirmation.
    Bytes& big = addDrive(300);
    record(big).set(kFwState, drovex::kPdSystem);
    state().sent.clear();
    const Answer a = post("/servers/0/controllers/0/physicalDevices/300/operations/STATE-CHANGE",
                          move("UNCONFIGURED-GOOD"));
    EXPECT_EQ(5054u, a.code());
    // Not even a read is sent for drive 300; the request is refused from the id alone.
    EXPECT_TRUE(state().sent.empty());
}

TEST_F(StateChange, BadRequests)
{
    // The target state is valid here, so the rejection is due to the action.
    json::Object stop = move("OFFLINE");
    stop["action"] = json::String("STOP");
    EXPECT_EQ(69637u, post(kPath, stop).code());
    json::Object noState;
    noState["action"] = json::String("START");
    noState["parameters"] = json::Object();
    // No target state: none the operation offers (once 500 {1}).
    const Answer a = post(kPath, noState);
    EXPECT_EQ(400, a.status);
    EXPECT_EQ(69637u, a.code());
    // A failed move answers the controller's status.
    state().failures["setPDState"] = 3;
    // The drive is online and the move valid, so the failure can come only from the command
    // itself.
    drive().set(kFwState, drovex::kPdOnline);
    const Answer refused = post(kPath, move("OFFLINE"));
    EXPECT_EQ(500, refused.status);
    EXPECT_EQ(0x11007u, refused.code());
    // The log is not cleared in this test, so the two rejected requests above must have added
    // nothing to it.
    EXPECT_TRUE(state().sent.size() == 1);
    readOnly();
    // Zeroed so that the check below shows the 403 is given before any command runs, reads
    // included.
    state().commands = 0;
    EXPECT_EQ(403, post(kPath, move("OFFLINE")).status);
    EXPECT_EQ(0, state().commands);
}

} // namespace
} // namespace drivetest
