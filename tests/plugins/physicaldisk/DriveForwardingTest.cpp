// The drive operations that reach other resources' builders, against
// stand-ins for those builders (NeighbourStandIns.h): INITIALIZATION and
// ERASE of an exposed drive through its virtual drive, and SPARE through the
// array scan and, for a dedicated CREATE, the drive groups it names.
#include "DriveFixture.h"
#include "DriveRecords.h"
#include "NeighbourStandIns.h"

#include "controllerlib/records/CtrlInfo.h"
#include "controllerlib/records/LogicalDrive.h"
#include "controllerlib/records/PhysicalDrive.h"
#include "json/Reader.h"

#include <sstream>

namespace drivetest {
namespace {

const std::string kOps = "/servers/0/controllers/0/physicalDevices/8/operations/";
const std::string kVd4 = "/servers/0/controllers/0/virtualDrives/4/operations/";

json::Object parse(const std::string& text)
{
    std::istringstream in(text);
    json::Object body;
    json::Reader::Read(body, in);
    return body;
}

std::string text(const json::UnknownElement& e)
{
    return static_cast<const json::String&>(e).Value();
}

std::vector<std::string> commandsSent()
{
    std::vector<std::string> result;
    for (const std::string& line : state().sent) {
        if (line.compare(0, 3, "get") != 0) {
            result.push_back(line);
        }
    }
    return result;
}

class DriveForwarding : public DriveFixture {
protected:
    void SetUp() override
    {
        DriveFixture::SetUp();
        record(addDrive(8)).set(drovex::pdinfo::kSequence, 3);
    }
    static drovex::MutableRecord drive() { return record(state().drives[8]); }
    // Drive 8 exposed through virtual drive 4, whose operations answer.
    static void exposed()
    {
        drive().set(drovex::pdinfo::kIsEpd, 1);
        state().configuration = configuration({{1, 100, {8}}}, {{4, 1}});
        for (const char* operation : {"ERASE", "INITIALIZATION"}) {
            json::Object answer =
                parse(R"({"status":[{"code":0,"description":"success"}],"value":{"self":{"uri":"vd",
                "type":"OPERATION"},"upon":{"uri":"vd","type":"VIRTUAL-DRIVE"},"properties":{"type":"X"}}})");
            neighbours().answers[kVd4 + operation] = answer;
        }
    }
};

TEST_F(DriveForwarding, InitializationOfADriveThatIsNotExposed)
{
    const Answer a = get(kOps + "INITIALIZATION");
    ASSERT_EQ(200, a.status);
    const json::Object& properties = a.body["value"]["properties"];
    EXPECT_EQ((std::vector<std::string>{"type", "subType", "action", "isAllowed", "isRebootRequired",
                                        "isProgressAvailable", "state"}),
              Answer::names(properties));
    EXPECT_EQ(5u, static_cast<const json::Array&>(properties["action"]).Size());
    EXPECT_EQ("NOT-RUNNING", text(properties["state"]));
    const Answer refused = post(kOps + "INITIALIZATION", parse(R"({"action":"START"})"));
    EXPECT_EQ(400, refused.status);
    EXPECT_EQ(69637u, refused.code());
    EXPECT_TRUE(neighbours().calls.empty());
}

TEST_F(DriveForwarding, ExposedDriveWithoutItsVirtualDriveIsRefused)
{
    // Never an empty 200 that a client would read as a started initialization.
    drive().set(drovex::pdinfo::kIsEpd, 1);
    const Answer a = post(kOps + "INITIALIZATION", parse(R"({"action":"START"})"));
    EXPECT_EQ(400, a.status);
    EXPECT_EQ(69637u, a.code());
    EXPECT_EQ("Operation is either not allowed or not supported", a.description());
    EXPECT_TRUE(neighbours().calls.empty());
    EXPECT_EQ(200, get(kOps + "INITIALIZATION").status);
}

TEST_F(DriveForwarding, ExposedDriveDescriptorsComeFromItsVirtualDrive)
{
    exposed();
    for (const char* operation : {"INITIALIZATION", "ERASE"}) {
        const Answer a = get(kOps + operation);
        ASSERT_EQ(200, a.status) << operation;
        const json::Object& value = a.body["value"];
        EXPECT_EQ("/api" + kOps + operation, text(value["self"]["uri"])) << operation;
        EXPECT_EQ("PHYSICAL-DEVICE", text(value["upon"]["type"]));
        EXPECT_EQ("/api/servers/0/controllers/0/physicalDevices/8", text(value["upon"]["uri"]));
        EXPECT_EQ("X", text(value["properties"]["type"]));
    }
    // A refusal of the virtual drive comes back as it is.
    neighbours().statuses[kVd4 + "ERASE"] = 409;
    EXPECT_EQ(409, get(kOps + "ERASE").status);
}

TEST_F(DriveForwarding, InitializationStartedThroughTheVirtualDrive)
{
    exposed();
    // A drive that cannot be examined counts as one holding data.
    state().failures["getPDDistributionForPD"] = 3;
    Answer a =
        post(kOps + "INITIALIZATION", parse(R"({"action":"START","parameters":{"isDestructive":"yes"}})"));
    EXPECT_EQ(400, a.status);
    EXPECT_EQ(5054u, a.code());
    EXPECT_TRUE(neighbours().calls.empty());
    a = post(kOps + "INITIALIZATION", parse(R"({"action":"FAST","parameters":{"isDestructive":true}})"));
    EXPECT_EQ(200, a.status);
    ASSERT_EQ(1u, neighbours().calls.size());
    EXPECT_EQ("POST", neighbours().calls[0].verb);
    EXPECT_EQ(kVd4 + "INITIALIZATION", neighbours().calls[0].uri);
    EXPECT_EQ("FAST", text(neighbours().calls[0].request["action"]));

    readOnly();
    neighbours().calls.clear();
    a = post(kOps + "INITIALIZATION", parse(R"({"action":"START"})"));
    EXPECT_EQ(403, a.status);
    EXPECT_TRUE(neighbours().calls.empty());
}

class DedicatedCreate : public DriveForwarding {
protected:
    void SetUp() override
    {
        DriveForwarding::SetUp();
        // A drive the descriptor offers to make a spare.
        drive().set(drovex::pdinfo::kAllowMakeSpare, 1);
        drive().set(drovex::pdinfo::kCoercedSize, 1000);
        for (std::uint16_t id : {4, 5}) {
            record(addDrive(id)).set(drovex::pdinfo::kCoercedSize, 1000);
        }
        Bytes ld(drovex::ldinfo::kSize, 0);
        record(ld).set(drovex::ldinfo::kTargetId, 3);
        record(ld).set(drovex::ldinfo::kPrimaryRaidLevel, 1);
        state().logicalDrives[3] = ld;
        state().configuration = configuration({{9, 1000, {4, 5}}}, {{3, 9}});
        group("0");
        group("1");
        helper({{0, {9, 10}}, {1, {12}}});
    }
    // Drive group `id` with virtual drive 3; its document and its drives (4
    // and 5, in every span) are built from the array scan.
    static void group(const std::string& id)
    {
        const std::string base = "/servers/0/controllers/0/driveGroups/" + id;
        neighbours().answers[base + "/virtualDrives"] =
            parse(R"({"count":1,"values":[{"properties":{"targetId":3}}]})");
    }
    static void helper(const std::vector<std::pair<int, std::vector<int>>>& groups)
    {
        json::Array list;
        for (const auto& g : groups) {
            json::Object element;
            element["name"] = json::Number(g.first);
            element["displayValue"] = json::String(std::to_string(g.first));
            json::Array spans;
            for (int ref : g.second) {
                json::Object span;
                span["arrayRef"] = json::Number(ref);
                span["participatingDrives"] = parse(R"({"d":[{"deviceId":4},{"deviceId":5}]})")["d"];
                spans.Insert(span);
            }
            element["span"] = spans;
            list.Insert(element);
        }
        json::Object document;
        document["driveGroup"] = list;
        neighbours().answers["/servers/0/controller/0/arrayhelper"] = document;
    }
    static json::Object create(const std::vector<std::string>& links)
    {
        json::Object body = parse(R"({"action":"CREATE","parameters":{"spareType":"DEDICATED-HOT-SPARE"}})");
        json::Array groups;
        for (const std::string& link : links) {
            groups.Insert(json::String(link));
        }
        body["parameters"]["driveGroups"] = groups;
        return body;
    }
};

TEST_F(DedicatedCreate, TheSpansOfTheNamedGroupsInOrder)
{
    const Answer a = post(kOps + "SPARE", create({"/api/servers/0/controllers/0/driveGroups/1",
                                                  "/api/servers/0/controllers/0/driveGroups/0"}));
    EXPECT_EQ(200, a.status);
    EXPECT_EQ(std::vector<std::string>{"makeDedicatedHotSpare 8 3 3 12 9 10"}, commandsSent());
}

// Named drive groups the drive may not serve are no dedicated spare the
// descriptor offers: refused (once 500 {1}), nothing sent.
TEST_F(DedicatedCreate, NothingEligibleSendsNothing)
{
    // A group whose resource fails.
    const Answer a = post(kOps + "SPARE", create({"/api/servers/0/controllers/0/driveGroups/7"}));
    EXPECT_EQ(400, a.status);
    EXPECT_EQ(69637u, a.code());
    EXPECT_TRUE(commandsSent().empty());
    // A member with other blocks keeps the drive out of the group.
    record(state().drives[5]).set(drovex::pdinfo::kUserDataBlockSize, 4096);
    EXPECT_EQ(400, post(kOps + "SPARE", create({"/api/servers/0/controllers/0/driveGroups/0"})).status);
    EXPECT_TRUE(commandsSent().empty());
}

// A spare the descriptor does not offer: another family's controller offers
// no dedicated type, a drive that may not become a spare no CREATE, one that
// is no spare no REMOVE. Each is refused and nothing is sent.
TEST_F(DedicatedCreate, WhatTheDescriptorDoesNotOfferIsRefused)
{
    const std::string global = R"({"action":"CREATE","parameters":{"spareType":"GLOBAL-HOT-SPARE"}})";
    const std::string removal = R"({"action":"REMOVE","parameters":{"spareType":"GLOBAL-HOT-SPARE"}})";
    const std::string dedicated = "/api/servers/0/controllers/0/driveGroups/0";
    state().generation = "ZQ";
    Answer a = post(kOps + "SPARE", create({dedicated}));
    EXPECT_EQ(400, a.status);
    EXPECT_EQ(69637u, a.code());
    state().generation = "BK";
    drive().set(drovex::pdinfo::kAllowMakeSpare, 0);
    const std::pair<const char*, json::Object> refused[] = {
        {"dedicated", create({dedicated})}, {"global", parse(global)}, {"removal", parse(removal)}};
    for (const auto& [name, body] : refused) {
        a = post(kOps + "SPARE", body);
        EXPECT_EQ(400, a.status) << name;
        EXPECT_EQ(69636u, a.code()) << name;
    }
    EXPECT_TRUE(commandsSent().empty());
}

// A link that names no drive group of this controller is refused before any
// drive group is looked at, never read as the group its digits would make
// ("0abc" as 0, controller 3's group 0 as this one's, ...); drive group 65536
// is well formed and missing, never group 0.
TEST_F(DedicatedCreate, ALinkNamingNoGroupOfThisControllerIsRefused)
{
    const std::string g = "/api/servers/0/controllers/";
    for (const std::string& link :
         {g + "0/driveGroups/0abc", g + "3/driveGroups/0", g + "0/driveGroups/0/x",
          g + "0/driveGroups/4294967296", g + "0/driveGroups/ 0", std::string("9")}) {
        const Answer a = post(kOps + "SPARE", create({g + "0/driveGroups/1", link}));
        EXPECT_EQ(400, a.status) << link;
        EXPECT_EQ(69637u, a.code()) << link;
    }
    const Answer missing = post(kOps + "SPARE", create({g + "0/driveGroups/65536"}));
    EXPECT_EQ(400, missing.status);
    EXPECT_EQ(69637u, missing.code());
    EXPECT_TRUE(commandsSent().empty());
}

TEST_F(DedicatedCreate, ACountBeyondOneByteIsNeverCutToASmallOne)
{
    std::vector<int> spans;
    for (int ref = 0; ref < 300; ++ref) {
        spans.push_back(ref);
    }
    helper({{0, spans}});
    const Answer a = post(kOps + "SPARE", create({"/api/servers/0/controllers/0/driveGroups/0"}));
    EXPECT_EQ(200, a.status);
    ASSERT_EQ(1u, commandsSent().size());
    EXPECT_EQ(0u, commandsSent()[0].find("makeDedicatedHotSpare 8 3 255 0 1 2"));
}

// The SPARE descriptor of a drive that may become a spare links the native
// drive groups with a virtual drive that it may serve, as the array scan
// shows them; a scan that fails is its answer, without a body.
TEST_F(DedicatedCreate, TheSpareDescriptorLinksTheGroupsOfTheScan)
{
    drive().set(drovex::pdinfo::kAllowMakeSpare, 1);
    const std::string scan = "/servers/0/controller/0/arrayhelper";
    neighbours().answers[scan] = parse(R"({"driveGroup":[{"name":0,"logicalDriveInfo":[{"targetId":3}]},
        {"name":1,"logicalDriveInfo":[]},{"name":2,"locality":"FOREIGN","logicalDriveInfo":[{"targetId":3}]},
        {"name":3,"logicalDriveInfo":[{"targetId":3}]}]})");
    const Answer a = get(kOps + "SPARE");
    ASSERT_EQ(200, a.status);
    std::vector<std::string> links;
    for (const json::UnknownElement& link :
         static_cast<const json::Array&>(a.body["value"]["parameters"]["driveGroups"])) {
        links.push_back(text(link));
    }
    EXPECT_EQ((std::vector<std::string>{"/api/servers/0/controllers/0/driveGroups/0",
                                        "/api/servers/0/controllers/0/driveGroups/3"}),
              links);
    neighbours().statuses[scan] = 409;
    const Answer failed = get(kOps + "SPARE");
    EXPECT_EQ(409, failed.status);
    EXPECT_TRUE(Answer::names(failed.body).empty());
}

TEST_F(DedicatedCreate, GlobalAndRemove)
{
    for (const auto& c : std::vector<std::pair<const char*, const char*>>{
             {R"({"action":"CREATE","parameters":{"spareType":"GLOBAL-HOT-SPARE"}})",
              "makeGlobalHotSpare 8 3"},
             {R"({"action":"REMOVE","parameters":{"spareType":"DEDICATED-HOT-SPARE"}})",
              "removeHotSpare 8 3"}}) {
        // The drive in the state whose descriptor offers the action.
        const bool create = std::string(c.first).find("CREATE") != std::string::npos;
        drive().set(drovex::pdinfo::kAllowMakeSpare, create ? 1 : 0);
        drive().set(drovex::pdinfo::kAllowRemoveSpare, create ? 0 : 1);
        state().sent.clear();
        EXPECT_EQ(200, post(kOps + "SPARE", parse(c.first)).status) << c.first;
        EXPECT_EQ(std::vector<std::string>{c.second}, commandsSent());
    }
    state().sent.clear();
    EXPECT_EQ(400, post(kOps + "SPARE",
                        parse(R"({"action":"create","parameters":{"spareType":"GLOBAL-HOT-SPARE"}})"))
                       .status);
    // Without "parameters": no spare type the operation offers (once 500).
    EXPECT_EQ(400, post(kOps + "SPARE", parse(R"({"action":"REMOVE"})")).status);
    EXPECT_TRUE(commandsSent().empty());
}

} // namespace
} // namespace drivetest
