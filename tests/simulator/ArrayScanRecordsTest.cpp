// What the array scan reads of the simulated controller: the logical-drive
// fields of the configuration (level over spans, stripe, SSD cache),
// revertible spares, drives of 4096-byte blocks, LDInfo's transport-ready
// word, the GX3 mirror default, and the status of an import preview that
// has nothing to import.
#include "SimFixture.h"

#include "controllerlib/records/ConfigData.h"
#include "controllerlib/records/PhysicalDrive.h"

namespace simtest {
namespace {

using drovex::loadLE;

class ArrayScanRecordsTest : public SimFixture {
protected:
    void loadSpannedHardware()
    {
        control("load {\"tickMs\": 0, \"controllers\": [{\"family\": \"BK\", \"drives\": ["
                "{\"deviceId\": 1, \"sizeGB\": 100}, {\"deviceId\": 2, \"sizeGB\": 100},"
                "{\"deviceId\": 3, \"sizeGB\": 100}, {\"deviceId\": 4, \"sizeGB\": 100},"
                "{\"deviceId\": 5, \"sizeGB\": 100, \"blockSize\": 4096},"
                "{\"deviceId\": 6, \"sizeGB\": 100, \"state\": \"hotspare\", \"dedicatedTo\": [3],"
                " \"revertible\": true}],"
                "\"arrays\": [{\"ref\": 1, \"drives\": [1, 2]}, {\"ref\": 3, \"drives\": [3, 4]}],"
                "\"virtualDrives\": [{\"targetId\": 0, \"raid\": 10, \"arrays\": [1, 3],"
                " \"stripeCode\": 8, \"name\": \"r10\"}]}]}");
    }

    std::vector<std::uint8_t> configuration()
    {
        Answer head = readDcmd(kMain, kBkId, 0x04010000, 4);
        EXPECT_EQ(0, head.status);
        Answer whole = readDcmd(kMain, kBkId, 0x04010000, static_cast<std::uint32_t>(head.at(0, 4)));
        EXPECT_EQ(0, whole.status);
        return whole.bytes;
    }
};

TEST_F(ArrayScanRecordsTest, SpannedGroupSparseReferencesAndRevertibleSpare)
{
    loadSpannedHardware();
    const std::vector<std::uint8_t> cfg = configuration();
    const drovex::ConstRecord r(cfg.data(), cfg.size());
    ASSERT_EQ(2u, r.get(drovex::configdata::kArrayCount));
    EXPECT_EQ(1u, r.u16(32 + 10));
    EXPECT_EQ(3u, r.u16(32 + 288 + 10));
    const std::size_t ld = 32 + 2 * 288;
    EXPECT_EQ(1u, r.u8(ld + 32)); // RAID 10: a mirror over two spans
    EXPECT_EQ(2u, r.u8(ld + 37));
    EXPECT_EQ(8u, r.u8(ld + 35));
    EXPECT_EQ(1u, r.u16(ld + 64 + 16));
    EXPECT_EQ(3u, r.u16(ld + 64 + 24 + 16));
    const std::size_t spare = ld + 256;
    EXPECT_EQ(6u, r.u16(spare));
    EXPECT_EQ(3u, r.u8(spare + 4)); // dedicated and revertible
    EXPECT_EQ(1u, r.u8(spare + 7));
    EXPECT_EQ(3u, r.u16(spare + 8));

    const Answer drive = readDcmd(kMain, kBkId, 0x02020000, 512, {5});
    EXPECT_EQ(4096u, drive.at(404, 2));
}

TEST_F(ArrayScanRecordsTest, TransportReadyWordFollowsTheDrive)
{
    Answer info = readDcmd(kMain, kBkId, 0x03020000, 384, {0});
    ASSERT_EQ(0, info.status);
    EXPECT_EQ(1u, info.at(372, 4)); // setting allowed
    // The reference: target id 0, sequence number 1.
    RawCommand set = RawCommand::dcmd(kBkId, 0x03040070, 0, nullptr, 0, {0, 0, 1, 0});
    ASSERT_EQ(0, run(kMain, set));
    info = readDcmd(kMain, kBkId, 0x03020000, 384, {0});
    EXPECT_EQ(4u, info.at(372, 4)); // ready: clearing allowed
}

TEST_F(ArrayScanRecordsTest, Gx3DefaultsShowTwoLevelMirrorsAsRaid10)
{
    EXPECT_EQ(1u, readDcmd(kGX3, kGx3Id, 0x010E0201, 80).at(50, 1));
    EXPECT_EQ(0u, readDcmd(kMain, kBkId, 0x010E0201, 80).at(50, 1));
}

TEST_F(ArrayScanRecordsTest, ImportPreviewWithNothingToImport)
{
    // The built-in Brimlok controller has two foreign drives: a preview of all.
    EXPECT_EQ(0, readDcmd(kMain, kBkId, 0x04060300, 4, {0xFF}).status);
    RawCommand clearForeign = RawCommand::dcmd(kBkId, 0x04060500, 0, nullptr, 0, {0xFF});
    ASSERT_EQ(0, run(kMain, clearForeign));
    EXPECT_EQ(59, readDcmd(kMain, kBkId, 0x04060300, 4, {0xFF}).status);
    EXPECT_EQ(12, readDcmd(kMain, kBkId, 0x04060300, 4, {0}).status);
}

} // namespace
} // namespace simtest
