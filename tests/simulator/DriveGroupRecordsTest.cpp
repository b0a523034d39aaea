// What the drive-group resources read of the simulated controller: virtual
// drives placed on their arrays with a gap before them (the free space a
// drive group offers), an encrypted virtual drive, and the stripe sizes and
// manufacturing defaults a GX2 controller answers.
#include "SimFixture.h"

#include "controllerlib/records/ConfigData.h"
#include "controllerlib/records/CtrlInfo.h"

namespace simtest {
namespace {

using namespace drovex;

class DriveGroupRecordsTest : public SimFixture {
protected:
    std::vector<std::uint8_t> configuration()
    {
        Answer head = readDcmd(kMain, kBkId, 0x04010000, 4);
        EXPECT_EQ(0, head.status);
        Answer whole = readDcmd(kMain, kBkId, 0x04010000, static_cast<std::uint32_t>(head.at(0, 4)));
        EXPECT_EQ(0, whole.status);
        return whole.bytes;
    }
};

TEST_F(DriveGroupRecordsTest, VirtualDrivesPlacedWithAGapAndEncrypted)
{
    control(
        "load {\"tickMs\": 0, \"controllers\": [{\"family\": \"BK\", \"drives\": ["
        "{\"deviceId\": 1, \"sizeGB\": 100}, {\"deviceId\": 2, \"sizeGB\": 100}],"
        "\"arrays\": [{\"ref\": 0, \"drives\": [1, 2]}],"
        "\"virtualDrives\": [{\"targetId\": 0, \"raid\": 1, \"arrays\": [0], \"sizeGB\": 10},"
        "{\"targetId\": 1, \"raid\": 1, \"arrays\": [0], \"sizeGB\": 10, \"startGB\": 30, \"secured\": true},"
        "{\"targetId\": 2, \"raid\": 1, \"arrays\": [0], \"sizeGB\": 5}]}]}");
    const std::vector<std::uint8_t> cfg = configuration();
    const ConstRecord r(cfg.data(), cfg.size());
    ASSERT_EQ(3u, r.get(configdata::kLogDrvCount));
    const std::size_t first = configdata::kHeaderSize + r.get(configdata::kArraySize);
    auto spanStart = [&](std::size_t ld) {
        return r.u64(first + ld * configdata::kLdRecordSize + configdata::kLdSpans +
                     configdata::kSpanStartBlock.offset);
    };
    const std::uint64_t tenGB = r.u64(first + configdata::kLdSpans + configdata::kSpanNumBlocks.offset);
    EXPECT_EQ(0u, spanStart(0));
    // The second drive starts at 30 GB, leaving 20 GB free after the first;
    // the third follows it.
    EXPECT_EQ(3 * tenGB, spanStart(1));
    EXPECT_EQ(4 * tenGB, spanStart(2));
    EXPECT_EQ(0u, r.u8(first + configdata::kLdEncryption.offset));
    EXPECT_EQ(1u, r.u8(first + configdata::kLdRecordSize + configdata::kLdEncryption.offset));
}

TEST_F(DriveGroupRecordsTest, Gx2StripeSizesAndDefaults)
{
    const Answer info = readLegacy(kGX2, kGx2Id, 1, 0, ctrlinfo::kSize);
    ASSERT_EQ(0, info.status);
    EXPECT_EQ(7u, info.at(ctrlinfo::kStripeSizeOperationsMin.offset, 1));
    EXPECT_EQ(7u, info.at(ctrlinfo::kStripeSizeOperationsMax.offset, 1));
    // The manufacturing defaults have no older form: the edition takes their DCMD.
    EXPECT_EQ(0, readDcmd(kGX2, kGx2Id, 0x010E0201, 80).status);
}

// The drive counts per RAID level (0x760 on: 0, 1, 5, 1E, 6, 10, 50, 60;
// bits 0-3 the fewest, bits 4-15 the most, 0 for a level not offered) and
// the most drives per span (0x53C) that a new drive group is admitted by.
TEST_F(DriveGroupRecordsTest, DriveCountLimitsPerLevelOfEachEdition)
{
    const struct {
        const char* what;
        Answer info;
        std::uint16_t words[8];
        std::uint8_t mostPerSpan;
    } cases[] = {
        {"BK",
         readDcmd(kMain, kBkId, 0x01010000, ctrlinfo::kSize),
         {0x201, 0x202, 0x203, 0x203, 0x203, 0xF04, 0xF06, 0xF06},
         32},
        {"GX3", readLegacy(kGX3, kGx3Id, 1, 0, ctrlinfo::kSize), {0xA2, 0x22, 0, 0xA3, 0, 0xA4, 0, 0}, 10},
        {"GX2", readLegacy(kGX2, kGx2Id, 1, 0, ctrlinfo::kSize), {0x82, 0x22, 0, 0x83, 0, 0x84, 0, 0}, 8},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(0, c.info.status) << c.what;
        for (std::size_t k = 0; k < 8; ++k) {
            EXPECT_EQ(c.words[k], c.info.at(ctrlinfo::kRaid0Min.offset + 2 * k, 2)) << c.what << " word " << k;
        }
        EXPECT_EQ(c.mostPerSpan, c.info.at(ctrlinfo::kMaxArms.offset, 1)) << c.what;
    }
}

} // namespace
} // namespace simtest
