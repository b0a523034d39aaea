// COPYBACK: the search for destinations (states, foreign, unusable, size,
// each mixing rule, encryption, erase, the SSD-cache rule set), the accepted
// form of a destination, and the descriptor and actions in-process.
#include "DriveFixture.h"
#include "DriveRecords.h"

#include "plugins/physicaldisk/CopybackTargets.h"

#include "controllerlib/records/CtrlInfoFields.h"
#include "controllerlib/records/LogicalDrive.h"
#include "controllerlib/records/PhysicalDrive.h"

#include <functional>

namespace drivetest {
namespace {

using namespace plugins::physicaldisk;
using namespace plugins::model;
using namespace drovex::pdinfo;
using Ids = std::vector<std::uint16_t>;

// This one figure sizes the array and each disk, so an equal drive fits exactly; a candidate of
// 999 blocks is refused and one of 2000 is accepted.
constexpr std::uint64_t kArrayBlocks = 1000;

// Source 8 and member 9 online in array 1 (SAS disks, 512-byte blocks)
// under logical drive 0; candidate 20 an equal unconfigured-good drive.
class CopybackSearch : public DriveFixture {
protected:
    // The base set-up runs first because build writes into the process-wide state that the fixture
    // prepares.
    void SetUp() override
    {
        DriveFixture::SetUp();
        build();
    }
    // Kept apart from SetUp so that CandidateRules can lay the same drives out again after
    // replacing the state for each of its cases.
    static void build()
    {
        for (std::uint16_t id : {8, 9}) {
            disk(id, drovex::kPdOnline);
        }
        disk(20, drovex::kPdUnconfiguredGood);
        // The sequence number returns in the commands sent for this drive: the 3 in "startCopyback
        // 8 3 20 0" and "stopCopyback 8 3".
        record(drive(8)).set(kSequence, 3);
        // The first list gives array 1 with its size and members, the second puts logical drive 0
        // on array 1. The search has to get from source 8 to its fellow member 9 through this
        // record.
        state().configuration = configuration({{1, kArrayBlocks, {8, 9}}}, {{0, 1}});
        Bytes& ld = state().logicalDrives[0];
        // An all-zero record leaves kIsSscd clear, so the ordinary member rules apply until
        // SsdCacheArrays sets it.
        ld.assign(drovex::ldinfo::kSize, 0);
    }
    void TearDown() override
    {
        // Checked before the base class tears down, so a search that returns early after a failed
        // read must still have freed the blocks it was given.
        EXPECT_EQ(state().blocksHandedOut, state().blocksFreed);
        DriveFixture::TearDown();
    }
    static Bytes& drive(std::uint16_t id) { return state().drives[id]; }
    // Disks made here differ in device id, firmware state and the start permission that follows
    // from it. A test then changes one field, and a changed result can be put down to that field.
    static void disk(std::uint16_t id, std::uint16_t fwState)
    {
        Bytes& pd = addDrive(id);
        record(pd).set(kFwState, fwState);
        record(pd).set(kCoercedSize, kArrayBlocks);
        record(pd).set(kUserDataBlockSize, 512);
        record(pd).set(kInterface, 2);
        // Only an online disk may start a copyback, so source 8 offers the operation and candidate
        // 20 does not.
        record(pd).set(kAllowStartCopyback, fwState == drovex::kPdOnline ? 1 : 0);
    }
    static Ids search()
    {
        const plugins::model::DriveContext context{*driveCommandTable(), plugins::ids::Controller(0), "0",
                                                   "s"};
        // The source is passed as a view of its stored bytes, so a change made through drive(8) is
        // seen by the next search without a read of that drive.
        return getEligibleCopyBackDrives(
            context, drovex::ConstRecord(state().ctrlInfo.data(), state().ctrlInfo.size()),
            drovex::ConstRecord(drive(8).data(), drive(8).size()));
    }
};

// Each case takes the equal drive, applies its changes and expects either exactly drive 20 or
// nothing. Most rows change one thing; the mixing rows add the controller flag that lifts the
// refusal, and the encryption rows set up member 9 first.
TEST_F(CopybackSearch, CandidateRules)
{
    using Change = std::function<void()>;
    // The change is run later, once the case has its fresh records, so the inner lambda looks the
    // drive up at that time. It copies id, field and value because these parameters are gone when
    // the outer lambda returns.
    const auto set = [](std::uint16_t id, drovex::Field f, std::uint64_t v) {
        return [=]() { record(drive(id)).set(f, v); };
    };
    const auto bit = [](std::uint16_t id, drovex::BitField f) {
        return [=]() { record(drive(id)).set(f, 1); };
    };
    const auto bits = [](std::uint16_t id, drovex::BitField f, std::uint64_t v) {
        return [=]() { record(drive(id)).set(f, v); };
    };
    const auto controller = [](drovex::BitField f) { return [=]() { record(state().ctrlInfo).set(f, 1); }; };
    struct Case {
        const char* name;
        std::vector<Change> changes;
        bool offered;
    };
    // Borderline rows come in pairs. kUnusable 1 refuses the drive while 2 does not, and an
    // interface of 3 among members of 2 is refused until the controller lets interfaces mix. The
    // array counts as encrypting through member 9 alone, as source 8 stays plain.
    const std::vector<Case> cases = {
        {"equal drive", {}, true},
        {"hot spare", {set(20, kFwState, drovex::kPdHotSpare)}, false},
        {"online", {set(20, kFwState, drovex::kPdOnline)}, false},
        {"foreign", {bit(20, kIsForeign)}, false},
        {"unusable", {set(20, kUnusable, 1)}, false},
        {"unusable 2", {set(20, kUnusable, 2)}, true},
        {"one block short", {set(20, kCoercedSize, kArrayBlocks - 1)}, false},
        {"larger", {set(20, kCoercedSize, kArrayBlocks * 2)}, true},
        {"other block size", {set(20, kUserDataBlockSize, 4096)}, false},
        {"SATA disk", {bits(20, kInterface, 3)}, false},
        {"SATA disk, interfaces mix",
         {bits(20, kInterface, 3), controller(drovex::ctrlinfo::kPdMixSupportAllowMixInLD)},
         true},
        {"SSD", {set(20, kMediaType, 1)}, false},
        {"SSD, media mix",
         {set(20, kMediaType, 1), controller(drovex::ctrlinfo::kPdMixSupportAllowMixSSDHDDInLD)},
         true},
        {"SSM flash", {set(20, kMediaType, 2)}, true},
        {"plain drive for an encrypting array", {bit(9, kFdeCapable), bit(9, kFdeEnabled)}, false},
        {"capable drive for an encrypting array",
         {bit(9, kFdeCapable), bit(9, kFdeEnabled), bit(20, kFdeCapable)},
         true},
        {"erase running", {set(20, kProgActive, drovex::kPdProgErase)}, false},
        {"ineligible for a logical drive", {bit(20, kIneligibleForLd)}, false},
    };
    for (const Case& c : cases) {
        // A whole new state drops the changes of the previous case, the controller flags included.
        // It also restarts the block counters, which is why the balance is checked inside the loop
        // and not left to TearDown.
        state() = DriveCommandState();
        build();
        for (const Change& change : c.changes) {
            change();
        }
        // Ids{20} is a list holding the one id 20, not twenty elements.
        EXPECT_EQ(c.offered ? Ids{20} : Ids{}, search()) << c.name;
        EXPECT_EQ(state().blocksHandedOut, state().blocksFreed) << c.name;
    }
}

// With SSDs throughout, the interface difference between 3 on the candidate and 2 on the members
// is governed by a flag of its own, not by the one that CandidateRules uses for hard disks.
TEST_F(CopybackSearch, SsdMembersMixByInterface)
{
    for (std::uint16_t id : {8, 9, 20}) {
        record(drive(id)).set(kMediaType, 1);
    }
    record(drive(20)).set(kInterface, 3);
    EXPECT_EQ(Ids{}, search());
    record(state().ctrlInfo).set(drovex::ctrlinfo::kPdMixSupportAllowSSDMixInLD, 1);
    EXPECT_EQ(Ids{20}, search());
}

// The steps build on each other, so their order matters: each change is made on top of the earlier
// ones and turns the previous result round.
TEST_F(CopybackSearch, SsdCacheArrays)
{
    record(state().logicalDrives[0]).set(drovex::ldinfo::kIsSscd, 1);
    EXPECT_EQ(Ids{}, search()); // a disk for an SSD-cache array
    record(drive(20)).set(kMediaType, 1);
    // The same 4096-byte block size that CandidateRules sees refused is accepted here, which shows
    // that another rule set is in use.
    record(drive(20)).set(kUserDataBlockSize, 4096); // member rules do not apply
    EXPECT_EQ(Ids{20}, search());
    record(drive(20)).set(kInterface, 3);
    EXPECT_EQ(Ids{}, search());
    record(state().ctrlInfo).set(drovex::ctrlinfo::kPdMixSupportAllowSSDMixInLD, 1);
    EXPECT_EQ(Ids{20}, search());
    // The media and interface conditions are still met at this point, so the empty result comes
    // from this bit alone.
    record(drive(20)).set(kIneligibleForSscd, 1);
    EXPECT_EQ(Ids{}, search());
}

TEST_F(CopybackSearch, OrderSourcesAndFailures)
{
    disk(15, drovex::kPdUnconfiguredGood);
    disk(30, drovex::kPdUnconfiguredGood);
    // Drives 15 and 30 were stored after 20, yet the result is in ascending order of device id.
    EXPECT_EQ((Ids{15, 20, 30}), search());
    // A source that is not online reads nothing.
    for (std::uint16_t fw :
         {drovex::kPdRebuild, drovex::kPdCopyback, drovex::kPdHotSpare, drovex::kPdUnconfiguredGood}) {
        record(drive(8)).set(kFwState, fw);
        // The counter is cleared for each state, so the zero below proves that the state in the
        // passed record is judged before any command is issued.
        state().commands = 0;
        EXPECT_EQ(Ids{}, search());
        EXPECT_EQ(0, state().commands);
    }
    // Without this the remaining searches would be empty because of the source's state and would
    // prove nothing about arrays or failures.
    record(drive(8)).set(kFwState, drovex::kPdOnline);
    // A source in no array, failed reads.
    state().configuration = configuration({{1, kArrayBlocks, {9}}}, {});
    EXPECT_EQ(Ids{}, search());
    state().configuration = configuration({{1, kArrayBlocks, {8, 9}}}, {});
    state().failures["getPhysicalDevicesList"] = 4;
    EXPECT_EQ(Ids{}, search());
    // Clearing between the steps keeps one entry failing at a time. Each failure gives an empty
    // list and not an error to the caller.
    state().failures.clear();
    state().failures["getConfigurationData"] = 4;
    EXPECT_EQ(Ids{}, search());
    state().failures.clear();
    state().failures["getPhysicalDeviceInfo"] = 4;
    EXPECT_EQ(Ids{}, search());
}

// This needs no fixture: the function compares a URI with the given prefix, server id and
// controller number, and hands the drive's id out through its last argument.
TEST(CopybackDestination, OnlyTheOfferedForm)
{
    struct Case {
        const char* uri;
        bool accepted;
        std::uint16_t id;
    };
    // Letter case is ignored and numbers are compared by value, so controller 00 is 0 and drive
    // 020 is decimal 20. 65535 is the largest 16-bit id; 65536 is refused instead of wrapping
    // round to 0.
    const std::vector<Case> cases = {
        {"/api/servers/ab:cd/controllers/0/physicalDevices/20", true, 20},
        {"/API/SERVERS/AB:CD/CONTROLLERS/0/PHYSICALDEVICES/20", true, 20},
        {"/api/servers/ab:cd/controllers/00/physicalDevices/020", true, 20},
        {"/api/servers/ab:cd/controllers/0/physicalDevices/65535", true, 65535},
        {"/api/servers/ab:cd/controllers/0/physicalDevices/65536", false, 0},
        {"/api/servers/ab:cd/controllers/0/physicalDevices/", false, 0},
        {"/api/servers/ab:cd/controllers/0/physicalDevices/20/", false, 0},
        {"/api/servers/ab:cd/controllers/0/physicalDevices/2x", false, 0},
        {"/api/servers/other/controllers/0/physicalDevices/20", false, 0},
        {"/api/servers/ab:cd/controllers/1/physicalDevices/20", false, 0},
        {"/api/servers/ab:cd/controller/0/physicalDevice/20", false, 0},
        {"/other/servers/ab:cd/controllers/0/physicalDevices/20", false, 0},
        {"/servers/ab:cd/controllers/0/physicalDevices/20", false, 0},
        {"no uri at all", false, 0},
        {"", false, 0},
    };
    for (const Case& c : cases) {
        std::uint16_t id = 0;
        EXPECT_EQ(c.accepted, copybackDestination(c.uri, "/api", "ab:cd", 0, id)) << c.uri;
        // For a refused URI the content of id is left unchecked, so a caller should go by the
        // returned flag.
        if (c.accepted) {
            EXPECT_EQ(c.id, id) << c.uri;
        }
    }
}

// The paths given to get and post have no "/api" in front, whereas the element URIs in bodies and
// answers do.
const std::string kPath = "/servers/0/controllers/0/physicalDevices/8/operations/COPYBACK";

// Runs the search's drive set through the REST resource, so the destinations offered in the
// descriptor and those accepted by START can be checked against the same records.
class CopybackOperation : public CopybackSearch {
protected:
    static json::Object start(const std::string& uri)
    {
        json::Object body;
        body["action"] = json::String("START");
        body["parameters"]["element"]["uri"] = json::String(uri);
        return body;
    }
};

TEST_F(CopybackOperation, DescriptorRows)
{
    // Row 3: start allowed with destinations, the same "parameters" for a reader.
    for (bool full : {true, false}) {
        // Taking the rights away is not undone within the test, so the pass with full rights has
        // to come first.
        if (!full) {
            readOnly();
        }
        const Answer a = get(kPath);
        ASSERT_EQ(200, a.status);
        const json::Object& value = a.body["value"];
        EXPECT_EQ((std::vector<std::string>{"self", "upon", "parameters", "properties"}),
                  Answer::names(value));
        const json::Array& elements = value["parameters"]["allowedElement"];
        ASSERT_EQ(1u, elements.Size());
        EXPECT_EQ("/api/servers/0/controllers/0/physicalDevices/20",
                  static_cast<const json::String&>(elements[0]["element"]["uri"]).Value());
        EXPECT_TRUE(static_cast<const json::Boolean&>(elements[0]["isDestructive"]).Value());
        // The right to act decides isAllowed, while the destinations above are listed for both
        // users.
        EXPECT_EQ(full, static_cast<const json::Boolean&>(value["properties"]["isAllowed"][0]).Value());
    }
}

TEST_F(CopybackOperation, RunningPausedAndWithoutDestinations)
{
    // The state shown follows the permission flags: stop with suspend is ONGOING, stop with resume
    // is PAUSED. The firmware state of drive 8 stays online throughout.
    record(drive(8)).set(kAllowStopCopyback, 1);
    record(drive(8)).set(kAllowSuspendCopyback, 1);
    Answer a = get(kPath);
    ASSERT_EQ(200, a.status);
    EXPECT_EQ("ONGOING", static_cast<const json::String&>(a.body["value"]["properties"]["state"]).Value());
    EXPECT_TRUE(static_cast<const json::Object&>(a.body["value"]["properties"]).Find("progress") !=
                static_cast<const json::Object&>(a.body["value"]["properties"]).end());
    record(drive(8)).set(kAllowSuspendCopyback, 0);
    record(drive(8)).set(kAllowResumeCopyback, 1);
    a = get(kPath);
    EXPECT_EQ("PAUSED", static_cast<const json::String&>(a.body["value"]["properties"]["state"]).Value());
    // Stop alone: the start row; no destination, no "parameters".
    record(drive(8)).set(kAllowResumeCopyback, 0);
    // A hot spare is no candidate, and drive 20 was the sole one, so the search now comes back
    // empty.
    record(drive(20)).set(kFwState, drovex::kPdHotSpare);
    a = get(kPath);
    EXPECT_EQ("NOT-RUNNING",
              static_cast<const json::String&>(a.body["value"]["properties"]["state"]).Value());
    EXPECT_TRUE(static_cast<const json::Object&>(a.body["value"]).Find("parameters") ==
                static_cast<const json::Object&>(a.body["value"]).end());
    // Not allowed although the drive's own start flag is still 1, since there is nowhere to copy
    // to.
    EXPECT_FALSE(static_cast<const json::Boolean&>(a.body["value"]["properties"]["isAllowed"][0]).Value());
}

TEST_F(CopybackOperation, ActionsAndTheDestinationTheyName)
{
    EXPECT_EQ(200, post(kPath, start("/api/servers/0/controllers/0/physicalDevices/20")).status);
    // The command names source 8, its sequence number 3 and destination 20, the last taken from
    // the end of the URI.
    EXPECT_EQ((std::vector<std::string>{"startCopyback 8 3 20 0"}), state().sent);
    // In turn: no drive number, another controller, another server, and a number beyond 16 bits.
    // Each is refused before a command is sent.
    for (const char* uri :
         {"/api/servers/0/controllers/0/physicalDevices", "/api/servers/0/controllers/7/physicalDevices/20",
          "/api/servers/1/controllers/0/physicalDevices/20",
          "/api/servers/0/controllers/0/physicalDevices/70000"}) {
        state().sent.clear();
        const Answer a = post(kPath, start(uri));
        EXPECT_EQ(400, a.status) << uri;
        EXPECT_EQ(69637u, a.code()) << uri;
        EXPECT_TRUE(state().sent.empty()) << uri;
    }
    json::Object noUri;
    noUri["action"] = json::String("START");
    // No destination: none the operation offers (once 500 {1}).
    EXPECT_EQ(69637u, post(kPath, noUri).code());
    EXPECT_EQ(400, post(kPath, noUri).status);
    for (const auto& action :
         std::vector<std::pair<const char*, const char*>>{{"STOP", "stopCopyback 8 3"},
                                                          {"PAUSE", "pauseCopyback 8 3"},
                                                          {"RESUME", "resumeCopyback 8 3"}}) {
        // Emptied so that the comparison below finds exactly the one command of this action. These
        // three need no parameters, just the source and its sequence number.
        state().sent.clear();
        json::Object body;
        body["action"] = json::String(action.first);
        EXPECT_EQ(200, post(kPath, body).status);
        EXPECT_EQ(std::vector<std::string>{action.second}, state().sent);
    }
    json::Object lower;
    // Action names are matched with their case, unlike the destination URIs.
    lower["action"] = json::String("stop");
    EXPECT_EQ(69637u, post(kPath, lower).code());
    readOnly();
    state().commands = 0;
    // The drive id "x" and the action are both bad too, but the missing right is reported first,
    // and without a command to the controller.
    EXPECT_EQ(403, post("/servers/0/controllers/0/physicalDevices/x/operations/COPYBACK", lower).status);
    EXPECT_EQ(0, state().commands);
}

} // namespace
} // namespace drivetest
