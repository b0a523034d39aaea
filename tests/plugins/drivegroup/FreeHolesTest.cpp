// GET /controller/{controller_id}/drivegroup/{drivegroup_id}/freeholes in
// process over ScanCommandTable: the holes between and after the virtual
// drives of a drive group, sized for its RAID level, and the refusals.
#include "drivegroup/ArrayScanFixture.h"
#include "drivegroup/ConfigBuilder.h"

#include "plugins/drivegroup/RaidUtility.h"

#include "json/Elements.h"

#include <gtest/gtest.h>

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
        EXPECT_EQ(c.usable, plugins::RaidUtility::getRaidSpecificFreeSpaceInBlocks(1200, c.level, c.drives))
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
    for (const char* group : {"1", "256", "x"}) {
        const Answer answer = request(std::string("/controller/0/drivegroup/") + group + "/freeholes");
        if (std::string(group) == "x") {
            // Letters read as 0: drive group 0.
            EXPECT_EQ(200, answer.status) << text(answer.body);
            continue;
        }
        EXPECT_EQ(400, answer.status) << group;
        EXPECT_EQ(2u, code(answer.body)) << group;
        EXPECT_EQ("invalid Array id ", description(answer.body)) << group;
    }
    state().failures["getConfigurationData"] = 4;
    const Answer failed = request("/controller/0/drivegroup/0/freeholes");
    EXPECT_EQ(500, failed.status);
    EXPECT_EQ(4u, code(failed.body));
    EXPECT_EQ("Get Config data Failed", description(failed.body));
}

} // namespace
