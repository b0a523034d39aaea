// The block and stripe arithmetic of the virtual drives of a new drive
// group as the virtual-drive creation lays them out: blocks per member
// drive for each level, the stripe of 512- and 4096-byte blocks, and the
// rounding that gives what it takes off every drive to the last one. The
// drive-group creation's own rounding (2^code blocks, nothing carried) is
// the last row, so the two stay apart.
#include "plugins/model/VirtualDriveLayout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace plugins::model;

struct Extent {
    std::uint64_t start;
    std::uint64_t blocks;
};

TEST(VirtualDriveArithmetic, BlocksPerDriveStripesAndTheLastDrivesShare)
{
    struct Case {
        const char* what;
        std::uint8_t level;
        std::uint16_t drivesPerSpan;
        std::size_t spans;
        std::uint16_t blockSize;
        std::vector<std::pair<double, const char*>> sizes;
        std::uint16_t stripeKb;
        std::vector<Extent> expected;
        std::uint8_t prl;
        std::uint8_t qualifier;
        std::uint8_t stripeCode;
        bool creationRounding;
    } cases[] = {
        // 100 GB = 209,715,200 blocks; RAID 1 keeps them; two spans halve them.
        {"RAID 10 over 2 spans of 2", 10, 2, 2, 512, {{100, "GB"}}, 64, {{0, 104857600}}, 1, 0, 7, true},
        // 10 GB = 20,971,520 blocks over 3 - 1 drives.
        {"RAID 5 over 3", 5, 3, 1, 512, {{10, "GB"}}, 64, {{0, 10485760}}, 5, 3, 7, true},
        {"RAID 50 over 2 spans of 3", 50, 3, 2, 512, {{10, "GB"}}, 64, {{0, 5242880}}, 5, 3, 7, true},
        // RAID 1 over an even count above 2 counts as 1E: (blocks / 4) x 2.
        {"RAID 1 over 4", 1, 4, 1, 512, {{1, "GB"}}, 64, {{0, 1048576}}, 17, 0, 7, true},
        {"RAID 6 over 4", 6, 4, 1, 512, {{1, "GB"}}, 64, {{0, 1048576}}, 6, 3, 7, true},
        // 1 GB over 5 (odd) = 419,430 and 102 over the stripe; the only
        // drive is also the last: 419,430 + 102 rounded down.
        {"RAID 0 over 5", 0, 5, 1, 512, {{1, "GB"}}, 64, {{0, 419456}}, 0, 0, 7, true},
        // (2,097,152 / 3) x 2 = 1,398,100: 84 over the stripe each.
        {"RAID 1E-EC over 3, two drives",
         23,
         3,
         1,
         512,
         {{1, "GB"}, {1, "GB"}},
         64,
         {{0, 1398016}, {1398016, 1398144}},
         17,
         1,
         7,
         true},
        {"RAID 60 over 2 spans of 5", 60, 5, 2, 512, {{3, "GB"}}, 64, {{0, 1048576}}, 6, 3, 7, true},
        // 1,000 KB = 2,000 blocks, RAID 5 over 3: 1,000 per drive, 104 over
        // the stripe of 128 blocks each; the second gets 1,000 + 208.
        {"two drives of 1,000 blocks",
         5,
         3,
         1,
         512,
         {{1000, "KB"}, {1000, "KB"}},
         64,
         {{0, 896}, {896, 1152}},
         5,
         3,
         7,
         true},
        // 4096-byte blocks: 1,000 KB = 250 blocks, a stripe of 64 KB = 32 blocks.
        {"4096-byte blocks",
         0,
         1,
         1,
         4096,
         {{1000, "KB"}, {1000, "KB"}, {1000, "KB"}},
         64,
         {{0, 224}, {224, 224}, {448, 320}},
         0,
         0,
         7,
         true},
        {"4096-byte blocks, 1 GB", 0, 1, 1, 4096, {{1, "GB"}}, 1024, {{0, 262144}}, 0, 0, 11, true},
        // The drive-group creation's rounding: 2^7 blocks, nothing carried.
        {"the drive-group creation",
         0,
         1,
         1,
         4096,
         {{1000, "KB"}, {1000, "KB"}, {1000, "KB"}},
         64,
         {{0, 128}, {128, 128}, {256, 128}},
         0,
         0,
         7,
         false},
    };
    for (const Case& c : cases) {
        LayoutParameters p;
        p.raidLevel = c.level;
        p.drivesPerSpan = c.drivesPerSpan;
        p.blockSize = c.blockSize;
        p.generation = "BK";
        for (std::size_t s = 0; s < c.spans; ++s) {
            p.arrayRefs.push_back(static_cast<std::uint16_t>(4 + s));
        }
        p.stripeInBlocksOfSize = c.creationRounding;
        p.lastDriveTakesRemainders = c.creationRounding;
        std::vector<VirtualDriveSpec> drives;
        for (const auto& size : c.sizes) {
            VirtualDriveSpec drive;
            drive.sizeValue = size.first;
            drive.sizeUnit = size.second;
            drive.stripeValue = c.stripeKb;
            drive.stripeUnit = "KB";
            drives.push_back(drive);
        }
        TargetIdTable ids;
        ids.fill(true);
        ASSERT_EQ("", checkVirtualDrives(drives, p, ids, {})) << c.what;
        const std::vector<LogicalDriveLayout> laid = layoutVirtualDrives(drives, p, ids, {}).value();
        ASSERT_EQ(c.expected.size(), laid.size()) << c.what;
        for (std::size_t i = 0; i < laid.size(); ++i) {
            ASSERT_EQ(c.spans, laid[i].spans.size()) << c.what;
            for (std::size_t s = 0; s < c.spans; ++s) {
                EXPECT_EQ(c.expected[i].start, laid[i].spans[s].startBlock) << c.what << " drive " << i;
                EXPECT_EQ(c.expected[i].blocks, laid[i].spans[s].numBlocks) << c.what << " drive " << i;
                EXPECT_EQ(4 + s, laid[i].spans[s].arrayRef) << c.what;
            }
            EXPECT_EQ(c.prl, laid[i].primaryRaidLevel) << c.what;
            EXPECT_EQ(c.qualifier, laid[i].raidQualifier) << c.what;
            EXPECT_EQ(c.stripeCode, laid[i].stripeSizeCode) << c.what;
            EXPECT_EQ(c.drivesPerSpan, laid[i].numDrives) << c.what;
            EXPECT_EQ(i, laid[i].targetId) << c.what;
        }
    }
}

// The stripe in blocks of the block size: 4096-byte blocks turn 2^code
// into 2^code / 4, which is no block below code 2 and is refused.
TEST(VirtualDriveArithmetic, AStripeOfNoWholeBlockIsRefused)
{
    struct Case {
        std::uint16_t blockSize;
        std::uint16_t stripeKb;
        bool creationRounding;
        bool accepted;
    } cases[] = {
        {4096, 1, true, false}, {4096, 2, true, true}, {4096, 1, false, true},
        {512, 1, true, true},   {0, 1, true, true},    {2048, 1, true, true},
    };
    for (const Case& c : cases) {
        LayoutParameters p;
        p.raidLevel = 0;
        p.drivesPerSpan = 1;
        p.arrayRefs = {0};
        p.blockSize = c.blockSize;
        p.stripeInBlocksOfSize = c.creationRounding;
        VirtualDriveSpec drive;
        drive.sizeValue = 1;
        drive.sizeUnit = "GB";
        drive.stripeValue = c.stripeKb;
        drive.stripeUnit = "KB";
        TargetIdTable ids;
        ids.fill(true);
        EXPECT_EQ(c.accepted, checkVirtualDrives({drive}, p, ids, {}).empty())
            << c.blockSize << " bytes, " << c.stripeKb << " KB";
    }
}

} // namespace
