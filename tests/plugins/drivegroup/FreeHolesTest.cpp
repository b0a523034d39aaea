// GET /controller/{controller_id}/drivegroup/{drivegroup_id}/freeholes in
// process over ScanCommandTable: the holes between and after the virtual
// drives of a drive group, sized for its RAID level, and the refusals.
#include "drivegroup/ArrayScanFixture.h"
#include "drivegroup/ConfigBuilder.h"

#include "plugins/model/RaidUtility.h"

#include "controllerlib/RecordAccess.h"
#include "support/CompactJson.h"
#include "utils/Preferences.h"
#include "json/Elements.h"
#include "json/Reader.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using drivegrouptest::Answer;
using drivegrouptest::ArrayScanFixture;
using drivegrouptest::ConfigBuilder;
using drivegrouptest::FakeDrive;
using drivegrouptest::LdSpec;

TEST(RaidSpecificFreeSpace, EachLevelWithOddAndEvenDriveCounts)
{
    struct Case {
        std::uint8_t level;
        std::uint64_t drives;
        std::uint64_t usable;
    } cases[] = {
        {0, 3, 1200}, {1, 2, 600}, {17, 3, 600}, {5, 3, 800}, {5, 4, 900}, {50, 4, 900},
        {6, 4, 600},  {6, 5, 720}, {60, 4, 600}, {6, 1, 0},   {5, 0, 0},   {23, 3, 1200},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.usable,
                  plugins::model::RaidUtility::getRaidSpecificFreeSpaceInBlocks(1200, c.level, c.drives))
            << int(c.level) << "/" << c.drives;
    }
}

// A RAID 5 drive group of four drives of 3,000,000 blocks: virtual drive 0
// at 0 for 1,000,000 blocks per drive, drive 1 at 2,000,000 for 500,000.
class FreeHoles : public ArrayScanFixture {
protected:
    void SetUp() override
    {
        ArrayScanFixture::SetUp();
        for (std::uint16_t d = 8; d <= 11; ++d) {
            FakeDrive drive;
            drive.sizeInBlocks = 3000000;
            state().drives[d] = drive;
        }
        state().configuration = ConfigBuilder()
                                    .array(0, 3000000, {8, 9, 10, 11})
                                    .logicalDrive(LdSpec::of(0, 5, 4).span(0, 0, 1000000))
                                    .logicalDrive(LdSpec::of(1, 5, 4).span(0, 2000000, 500000))
                                    .bytes();
    }
};

TEST_F(FreeHoles, HolesBetweenAndAfterTheVirtualDrivesAtTheGroupsLevel)
{
    const Answer answer = request("/controller/0/drivegroup/0/freeholes");
    ASSERT_EQ(200, answer.status) << text(answer.body);
    EXPECT_EQ(0u, code(answer.body));
    const json::Array& holes = answer.body["driveGroup"];
    ASSERT_EQ(2u, holes.Size()) << text(answer.body);
    // The gap of 1,000,000 blocks rounded down to the 128-block stripe,
    // over 4 drives of which 3 hold data.
    const double gap = 999936.0 * 4 * 3 / 4 * 512;
    EXPECT_EQ("5", static_cast<const json::String&>(holes[0]["raidLevel"]).Value());
    EXPECT_EQ("GB", static_cast<const json::String&>(holes[0]["unit"]).Value());
    EXPECT_DOUBLE_EQ(gap / (1024.0 * 1024 * 1024),
                     static_cast<const json::Number&>(holes[0]["size"]).Value());
    const double tail = 500000.0 * 3 * 512;
    EXPECT_EQ("MB", static_cast<const json::String&>(holes[1]["unit"]).Value());
    EXPECT_DOUBLE_EQ(tail / (1024.0 * 1024), static_cast<const json::Number&>(holes[1]["size"]).Value());
    const std::string root = static_cast<const json::String&>(answer.body["uri"]["root"]).Value();
    EXPECT_EQ("/summary", root.substr(root.size() - 8)) << root;
}

TEST_F(FreeHoles, ADriveGroupTheScanDoesNotHaveAndAFailedRead)
{
    // Letters name no drive group (never drive group 0), nor does an empty
    // or a signed identifier; a controller id is a decimal index.
    for (const char* path :
         {"/controller/0/drivegroup/1", "/controller/0/drivegroup/256", "/controller/0/drivegroup/x",
          "/controller/0/drivegroup/", "/controller/0/drivegroup/-1", "/controller/x/drivegroup/0",
          "/controller/65536/drivegroup/0"}) {
        const Answer answer = request(std::string(path) + "/freeholes");
        EXPECT_EQ(400, answer.status) << path;
        EXPECT_EQ(R"({"status":[{"code":2,"description":"invalid Array id "}]})",
                  testsupport::compactJson(answer.body))
            << path;
    }
    state().failures["getConfigurationData"] = 4;
    const Answer failed = request("/controller/0/drivegroup/0/freeholes");
    EXPECT_EQ(500, failed.status);
    EXPECT_EQ(4u, code(failed.body));
    EXPECT_EQ("Get Config data Failed", description(failed.body));
}

// A RAID 5 group of four drives of 3,000,000 blocks: drive 0 at 0 for
// 1,000,000 blocks per drive, drive 1 at 1,100,000 for 100,000; a short
// hole between them and a long one at the end.
class CreationOnAHole : public ArrayScanFixture {
protected:
    void SetUp() override
    {
        ArrayScanFixture::SetUp();
        for (std::uint16_t d = 8; d <= 11; ++d) {
            FakeDrive drive;
            drive.sizeInBlocks = 3000000;
            state().drives[d] = drive;
        }
        state().configuration = ConfigBuilder()
                                    .array(0, 3000000, {8, 9, 10, 11})
                                    .logicalDrive(LdSpec::of(0, 5, 4).span(0, 0, 1000000))
                                    .logicalDrive(LdSpec::of(1, 5, 4).span(0, 1100000, 100000))
                                    .bytes();
    }

    Answer create(const std::string& drives)
    {
        const std::string prefix = launcher::Preferences::get_instance()->get_uri_prefix();
        std::istringstream in("{\"parameters\": [{\"freeSpace\": \"" + prefix +
                              "/servers/0/controllers/0/drivegroups/0/freespaces/1\", \"virtualDrives\": [" +
                              drives + "]}]}");
        json::Object body;
        json::Reader::Read(body, in);
        return request("/controller/0/virtualdrives", http::RestApi::POST, body);
    }
};

TEST_F(CreationOnAHole, TheFirstDriveTakesTheFirstHoleItFitsAndTheTotalIsCheckedThere)
{
    // 732 MB over three data drives: 499,712 blocks per drive, more than the
    // short hole holds: the drive goes to the long one.
    const Answer answer =
        create("{\"name\": \"big\", \"size\": {\"storage\": {\"value\": 732, \"unit\": \"MB\"}},"
               " \"stripeSize\": {\"value\": 64, \"unit\": \"KB\"}}");
    ASSERT_EQ(200, answer.status) << text(answer.body);
    ASSERT_EQ(1u, state().added.size());
    const std::vector<std::uint8_t>& sent = state().added[0];
    ASSERT_EQ(32u + 288 + 256, sent.size());
    const drovex::ConstRecord r(sent.data(), sent.size());
    EXPECT_EQ(0u, r.u16(32 + 10));             // the group's array
    EXPECT_EQ(2u, r.u8(32 + 288));             // the first free target id
    EXPECT_EQ(5u, r.u8(32 + 288 + 32));        // the group's level
    EXPECT_EQ(1200000u, r.u64(32 + 288 + 64)); // the long hole
    EXPECT_EQ(499712u, r.u64(32 + 288 + 72));  // 1,499,136 / 3, rounded to 128
}

TEST_F(CreationOnAHole, RefusalsSendNothing)
{
    state().maxLds = 2;
    Answer answer = create("{\"name\": \"a\", \"size\": {\"storage\": {\"value\": 1, \"unit\": \"MB\"}}}");
    EXPECT_EQ(400, answer.status);
    EXPECT_EQ(32u, code(answer.body));
    EXPECT_EQ("Error. Maximum LD's Present", description(answer.body));

    state().maxLds = 64;
    answer = create("{\"name\": \"huge\", \"size\": {\"storage\": {\"value\": 10, \"unit\": \"TB\"}}}");
    EXPECT_EQ(400, answer.status);
    EXPECT_EQ(32u, code(answer.body));
    EXPECT_EQ("Error. Maximum number array is already configured", description(answer.body));
    // Then what the size asks for against what the hole holds.
    const json::Object& refused = answer.body;
    const json::Array& statuses = refused["status"];
    ASSERT_EQ(2u, statuses.Size()) << text(refused);
    json::Object second;
    second["status"][std::size_t{0}] = statuses[1];
    EXPECT_EQ(32u, code(second));
    const std::string why = description(second);
    EXPECT_EQ(0u, why.find("\"size\": the virtual drives ask for 10240.00 GB, the free space holds ")) << why;

    answer =
        create("{\"name\": \"sixteen-letters!\", \"size\": {\"storage\": {\"value\": 1, \"unit\": \"MB\"}}}");
    EXPECT_EQ(400, answer.status);
    EXPECT_EQ(R"({"status":[{"code":2,"description":"Character length exceeds allowed limit of 15"}]})",
              testsupport::compactJson(answer.body));
    EXPECT_TRUE(state().added.empty());
}

// A name the vocabulary does not hold is answered as this resource has
// always answered it: the server's failure, nothing sent.
TEST_F(CreationOnAHole, AnUnknownNameIsAFailureAndSendsNothing)
{
    const char* const drives[] = {
        "{\"name\": \"a\", \"clusterAccess\": \"BOTH\", \"size\": {\"storage\": {\"value\": 1, \"unit\": "
        "\"MB\"}}}",
        "{\"name\": \"a\", \"setting\": {\"readPolicy\": \"SOMETIMES\"}, \"size\": {\"storage\": {\"value\": "
        "1, "
        "\"unit\": \"MB\"}}}",
    };
    for (const char* drive : drives) {
        const Answer answer = create(drive);
        EXPECT_EQ(500, answer.status) << drive << ": " << text(answer.body);
        EXPECT_EQ(1u, code(answer.body)) << drive;
        EXPECT_EQ("failure", description(answer.body)) << drive;
        EXPECT_TRUE(state().added.empty()) << drive;
    }
}

} // namespace
