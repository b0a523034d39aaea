// The ERASE operation in-process: the rows of its descriptor by the drive's
// security, state and progress; the command of each erase type for a drive
// and for an exposed drive; and the refusals that send nothing.
#include "DriveFixture.h"
#include "DriveRecords.h"

#include "controllerlib/records/CtrlInfoFields.h"
#include "controllerlib/records/LogicalDrive.h"
#include "controllerlib/records/PhysicalDrive.h"
#include "controllerlib/records/WholeRecords.h"
#include "json/Reader.h"

#include <sstream>

namespace drivetest {
namespace {

const std::string kErase = "/servers/0/controllers/0/physicalDevices/8/operations/ERASE";

json::Object parse(const std::string& text)
{
    std::istringstream in(text);
    json::Object body;
    json::Reader::Read(body, in);
    return body;
}

// The casts are unchecked, so the element must be an array of strings; where the member may be
// missing, look with Find first, as Rows does for eraseType.
std::vector<std::string> texts(const json::UnknownElement& array)
{
    std::vector<std::string> result;
    for (const json::UnknownElement& e : static_cast<const json::Array&>(array)) {
        result.push_back(static_cast<const json::String&>(e).Value());
    }
    return result;
}

// Keeps the array's order, which matters for isAllowed: the flag of START comes first, that of
// STOP second, so {false, true} is an erase that can only be stopped.
std::vector<bool> flags(const json::UnknownElement& array)
{
    std::vector<bool> result;
    for (const json::UnknownElement& e : static_cast<const json::Array&>(array)) {
        result.push_back(static_cast<const json::Boolean&>(e).Value());
    }
    return result;
}

// The state-changing commands sent, without the partition reads.
std::vector<std::string> commandsSent()
{
    std::vector<std::string> result;
    for (const std::string& line : state().sent) {
        // Only the prefix decides: getPDDistributionForPD is dropped, startPhysicalDeviceErase
        // stays. A line shorter than the prefix compares unequal and is kept.
        if (line.compare(0, 3, "get") != 0) {
            result.push_back(line);
        }
    }
    return result;
}

class DriveErase : public DriveFixture {
protected:
    void SetUp() override
    {
        // The base comes first: it resets the state too, which would wipe a drive added before it.
        DriveFixture::SetUp();
        fresh();
    }
    // Drive 8 alone, sequence 3, nothing sent yet.
    static void fresh()
    {
        // Replaces the whole state, so sent commands, injected failures, logical drives and the
        // controller record return to their defaults; whatever a case needs of them has to be set
        // after this call.
        state() = DriveCommandState();
        record(addDrive(8)).set(drovex::pdinfo::kSequence, 3);
    }
    static drovex::MutableRecord drive() { return record(state().drives[8]); }
    // Drive 8 exposed through logical drive 4 (sequence 6).
    static void exposed()
    {
        drive().set(drovex::pdinfo::kIsEpd, 1);
        // Array 1 holds drive 8 and logical drive 4 lies on array 1. The 4 has to agree with the
        // target id and the key used below.
        state().configuration = configuration({{1, 100, {8}}}, {{4, 1}});
        Bytes ld(drovex::ldinfo::kSize, 0);
        record(ld).set(drovex::ldinfo::kTargetId, 4);
        record(ld).set(drovex::ldinfo::kSequence, 6);
        state().logicalDrives[4] = ld;
    }
};

// Writes each row into the same drive and compares the descriptor, once with full access and once
// with read access. The online row differs from the first only in its firmware state, which alone
// takes START away.
TEST_F(DriveErase, Rows)
{
    using namespace drovex::pdinfo;
    struct Case {
        const char* name;
        std::uint16_t fwState;
        std::vector<drovex::BitField> bits;
        std::uint32_t active;
        bool ctrlSecurity;
        const char* state;
        std::vector<bool> allowed;
        std::vector<std::string> types;
        bool progress;
    };
    // A self-encrypting drive is offered SECURE alone: by reprovisioning, or when it is both
    // locked and foreign. An active erase counts as ONGOING only with the stop bit; without it the
    // last row expects NOT-RUNNING and no progress.
    const std::vector<Case> cases = {
        {"plain unconfigured good",
         0,
         {kAllowStartSecureEraseNonSed},
         0,
         false,
         "NOT-RUNNING",
         {true, false},
         {"SIMPLE", "NORMAL", "THOROUGH"},
         false},
        {"online", 24, {kAllowStartSecureEraseNonSed}, 0, false, "NOT-RUNNING", {false, false}, {}, false},
        {"secured",
         0,
         {kAllowStartSecureEraseNonSed, kSecuritySecured},
         0,
         false,
         "NOT-RUNNING",
         {false, false},
         {},
         false},
        {"self-encrypting, reprovision",
         0,
         {kFdeCapable, kAllowReprovision},
         0,
         false,
         "NOT-RUNNING",
         {true, false},
         {"SECURE"},
         false},
        {"self-encrypting, locked foreign, security",
         0,
         {kFdeCapable, kSecurityLocked, kSecurityForeign},
         0,
         true,
         "NOT-RUNNING",
         {true, false},
         {"SECURE"},
         false},
        {"self-encrypting, locked, not foreign",
         0,
         {kFdeCapable, kSecurityLocked},
         0,
         true,
         "NOT-RUNNING",
         {false, false},
         {},
         false},
        {"running, stoppable",
         0,
         {kAllowStopSecureEraseNonSed},
         drovex::kPdProgErase,
         false,
         "ONGOING",
         {false, true},
         {},
         true},
        {"running, not stoppable",
         0,
         {},
         drovex::kPdProgErase,
         false,
         "NOT-RUNNING",
         {false, false},
         {},
         false},
    };
    // Full access has to come first, because readOnly() holds for the rest of the test and nothing
    // switches it back.
    for (bool full : {true, false}) {
        if (!full) {
            readOnly();
        }
        for (const Case& c : cases) {
            // The drive is carried over from row to row, so both words are cleared before the
            // row's bits are set; otherwise the secured row would still mark the ones after it.
            drive().set(kAllowedOps, 0);
            drive().set(kSecurity, 0);
            drive().set(kFwState, c.fwState);
            drive().set(kProgActive, c.active);
            for (const drovex::BitField& bit : c.bits) {
                drive().set(bit, 1);
            }
            record(state().ctrlInfo).set(drovex::ctrlinfo::kAdapterOperationsSupportSecurity, c.ctrlSecurity);
            const Answer a = get(kErase);
            ASSERT_EQ(200, a.status) << c.name;
            const json::Object& value = a.body["value"];
            const json::Object& properties = value["properties"];
            EXPECT_EQ(c.state, static_cast<const json::String&>(properties["state"]).Value()) << c.name;
            // Read access changes the flags only; state, erase types and progress are expected as
            // with full access.
            const std::vector<bool> allowed = full ? c.allowed : std::vector<bool>{false, false};
            EXPECT_EQ(allowed, flags(properties["isAllowed"])) << c.name;
            const json::Object& parameters = value["parameters"];
            EXPECT_EQ(c.types, parameters.Find("eraseType") == parameters.end()
                                   ? std::vector<std::string>{}
                                   : texts(parameters["eraseType"]))
                << c.name;
            EXPECT_EQ(c.progress, properties.Find("progress") != properties.end()) << c.name;
            std::vector<std::string> names = Answer::names(properties);
            // Cuts off progress, which may follow the seven fixed members. A shorter list is
            // filled up with empty strings and fails the comparison, so a missing member still
            // shows.
            names.resize(7);
            EXPECT_EQ((std::vector<std::string>{"type", "subType", "action", "state", "isAllowed",
                                                "isRebootRequired", "isProgressAvailable"}),
                      names);
        }
    }
}

// Sets up a new drive for each request, then compares the status and the exact commands. The erase
// type is sent as a number: SIMPLE is 0 and THOROUGH 2 in the drive's command, NORMAL 1 and SECURE
// 3 in the logical drive's.
TEST_F(DriveErase, CommandsOfEachType)
{
    using namespace drovex::pdinfo;
    struct Case {
        const char* body;
        bool exposedDrive;
        // For SECURE on a drive that is not exposed these choose the command: kAllowReprovision
        // gives the reprovision, locked and foreign together the recovery, locked alone a refusal.
        std::vector<drovex::BitField> bits;
        int status;
        const char* sent;
    };
    // For the exposed drive, startLogicalDeviceErase 4 1 1 means logical drive 4, NORMAL, and
    // deleteAfterErase given as true; 4 3 0 is SECURE with that member left out.
    const std::vector<Case> cases = {
        {R"({"action":"START","parameters":{"eraseType":"SIMPLE"}})",
         false,
         {},
         200,
         "startPhysicalDeviceErase 8 0"},
        {R"({"action":"START","parameters":{"eraseType":"THOROUGH"}})",
         false,
         {},
         200,
         "startPhysicalDeviceErase 8 2"},
        {R"({"action":"START","parameters":{"eraseType":"SECURE"}})",
         false,
         {kAllowReprovision},
         200,
         "startPhysicalDeviceEraseReprovision 8 3"},
        {R"({"action":"START","parameters":{"eraseType":"SECURE"}})",
         false,
         {kSecurityLocked, kSecurityForeign},
         200,
         "startPhysicalDeviceEraseRecovery 8 3"},
        {R"({"action":"START","parameters":{"eraseType":"SECURE"}})", false, {kSecurityLocked}, 400, nullptr},
        {R"({"action":"START","parameters":{"eraseType":"FAST"}})", false, {}, 400, nullptr},
        {R"({"action":"STOP"})", false, {}, 200, "stopPhysicalDeviceErase 8 3"},
        {R"({"action":"START","parameters":{"eraseType":"NORMAL","deleteAfterErase":true}})",
         true,
         {},
         200,
         "startLogicalDeviceErase 4 1 1"},
        {R"({"action":"START","parameters":{"eraseType":"SECURE"}})",
         true,
         {},
         200,
         "startLogicalDeviceErase 4 3 0"},
        {R"({"action":"STOP"})", true, {}, 200, "stopLogicalDeviceErase 4 6"},
        {R"({"action":"PAUSE"})", false, {}, 400, nullptr},
        // No action, no type: refused as values the erase does not offer (once 500).
        {R"({"parameters":{}})", false, {}, 400, nullptr},
        {R"({"action":"START"})", false, {}, 400, nullptr},
        // A member of another kind is refused as a value the erase does not offer.
        {R"({"action":"START","parameters":{"eraseType":"SIMPLE","deleteAfterErase":1}})",
         false,
         {},
         400,
         nullptr},
    };
    record(state().ctrlInfo).set(drovex::ctrlinfo::kAdapterOperationsSupportSecurity, 1);
    for (const Case& c : cases) {
        fresh();
        record(state().ctrlInfo).set(drovex::ctrlinfo::kAdapterOperationsSupportSecurity, 1);
        if (c.exposedDrive) {
            exposed();
        }
        for (const drovex::BitField& bit : c.bits) {
            drive().set(bit, 1);
        }
        const Answer a = post(kErase, parse(c.body));
        EXPECT_EQ(c.status, a.status) << c.body;
        // A null pointer must not reach std::string, hence the choice. The whole list is compared,
        // so an extra command fails the case just as a missing one does.
        EXPECT_EQ(c.sent == nullptr ? std::vector<std::string>{} : std::vector<std::string>{c.sent},
                  commandsSent())
            << c.body;
    }
}

TEST_F(DriveErase, PartitionsNeedTheConfirmation)
{
    // A drive that cannot be examined counts as one holding data.
    state().failures["getPDDistributionForPD"] = 3;
    Answer a = post(kErase, parse(R"({"action":"START","parameters":{"eraseType":"SIMPLE"}})"));
    EXPECT_EQ(400, a.status);
    EXPECT_EQ(5054u, a.code());
    EXPECT_EQ("This is an OS Drive. Erase cannot be performed", a.description());
    // The refusal has sent no erase, so the list checked at the end holds the second request's
    // command alone.
    EXPECT_TRUE(commandsSent().empty());
    a = post(kErase, parse(R"({"action":"START","parameters":{"eraseType":"SIMPLE","isDestructive":true}})"));
    EXPECT_EQ(200, a.status);
    EXPECT_EQ(std::vector<std::string>{"startPhysicalDeviceErase 8 0"}, commandsSent());
}

TEST_F(DriveErase, ExposedDriveWithoutItsLogicalDrive)
{
    // Only the flag is set; unlike in exposed(), no configuration leads to a logical drive.
    drive().set(drovex::pdinfo::kIsEpd, 1);
    const Answer a = get(kErase);
    ASSERT_EQ(200, a.status);
    EXPECT_EQ((std::vector<bool>{false, false}), flags(a.body["value"]["properties"]["isAllowed"]));
    // Without the logical drive no eraseType is offered, though the confirmation parameter stays.
    EXPECT_EQ((std::vector<std::string>{"isDestructive"}), Answer::names(a.body["value"]["parameters"]));
    // Both actions are refused; neither falls back to the physical drive's own command.
    for (const char* body :
         {R"({"action":"STOP"})", R"({"action":"START","parameters":{"eraseType":"NORMAL"}})"}) {
        const Answer refused = post(kErase, parse(body));
        EXPECT_EQ(400, refused.status) << body;
        EXPECT_EQ(69637u, refused.code()) << body;
    }
    EXPECT_TRUE(commandsSent().empty());
}

} // namespace
} // namespace drivetest
