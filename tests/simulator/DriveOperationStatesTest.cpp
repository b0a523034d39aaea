// What the drive operations leave in the records a later read returns: the
// source of a copyback shows it (its progress and the stop, pause and resume
// it allows) and takes the copyback commands; an exposed drive's volume and
// its deletion; the allowed operations of the EPD behaviour; the partitions
// of a drive that holds the host's system.
#include "SimFixture.h"

#include "controllerlib/DcmdOpcodes.h"
#include "controllerlib/records/ConfigData.h"
#include "controllerlib/records/LogicalDrive.h"
#include "controllerlib/records/OperatingSystemDisks.h"
#include "controllerlib/records/PhysicalDrive.h"

#include <vector>

namespace simtest {
namespace {

using namespace drovex;

// Drives 8 and 9 in drive group 1 under VD 0, 10 to 12 unconfigured (11
// holds the host's system), EPD behaviour.
const char* const kHardware = R"JSON({"tickMs": 0, "opTicks": 4, "controllers": [{
  "family": "BK", "id": 0, "productName": "Brimlok RAID 7720", "settings": {"behaviorMode": 5},
  "drives": [
    {"deviceId": 8, "sizeGB": 600, "state": "online"}, {"deviceId": 9, "sizeGB": 600, "state": "online"},
    {"deviceId": 10, "sizeGB": 600}, {"deviceId": 11, "sizeGB": 600, "osPartition": true},
    {"deviceId": 12, "sizeGB": 600}],
  "arrays": [{"ref": 1, "drives": [8, 9]}],
  "virtualDrives": [{"targetId": 0, "raid": 1, "arrays": [1], "sizeGB": 500}]}]})JSON";

class DriveOperationStatesTest : public SimFixture {
protected:
    void SetUp() override
    {
        SimFixture::SetUp();
        sim().loadHardwareText(kHardware);
    }
    int send(std::uint32_t opcode, std::initializer_list<std::uint8_t> mbox)
    {
        RawCommand cmd = RawCommand::dcmd(kBkId, opcode, 0, nullptr, 0, mbox);
        return run(kMain, cmd);
    }
    ConstRecord drive(std::uint8_t dev)
    {
        m_last = readDcmd(kMain, kBkId, drovex::dcmd::kPdGetInfo, pdinfo::kSize, {dev});
        return ConstRecord(m_last.bytes.data(), m_last.bytes.size());
    }
    ConstRecord progress(std::uint8_t dev)
    {
        m_last = readDcmd(kMain, kBkId, drovex::dcmd::kPdGetProgress, pdprogress::kSize, {dev});
        return ConstRecord(m_last.bytes.data(), m_last.bytes.size());
    }
    Answer m_last;
};

TEST_F(DriveOperationStatesTest, TheSourceOfACopybackShowsAndStopsIt)
{
    ASSERT_EQ(0, send(drovex::dcmd::kPdCopybackStart, {10, 0, 1, 0, 8, 0, 1, 0}));
    EXPECT_EQ(kPdCopyback, drive(10).get(pdinfo::kFwState));
    sim().tick(1);
    EXPECT_TRUE(drive(8).flag(pdinfo::kAllowStopCopyback));
    EXPECT_TRUE(drive(8).flag(pdinfo::kAllowSuspendCopyback));
    EXPECT_FALSE(drive(8).flag(pdinfo::kAllowStartCopyback));
    EXPECT_NE(0u, drive(8).get(pdinfo::kProgActive) & kPdProgCopyback);
    EXPECT_NE(0u, progress(8).get(pdprogress::kActive) & kPdProgCopyback);
    EXPECT_NE(0u, progress(8).get(pdprogress::kRebuild) & 0xFFFF);

    // Paused and resumed by the source's reference.
    ASSERT_EQ(0, send(drovex::dcmd::kPdCopybackPauseResume, {8, 0, 1, 0, 0}));
    EXPECT_TRUE(drive(8).flag(pdinfo::kAllowResumeCopyback));
    EXPECT_FALSE(drive(8).flag(pdinfo::kAllowSuspendCopyback));
    ASSERT_EQ(0, send(drovex::dcmd::kPdCopybackPauseResume, {8, 0, 1, 0, 1}));
    // Stopped by the source's reference: the destination is free again.
    ASSERT_EQ(0, send(drovex::dcmd::kPdCopybackStop, {8, 0, 1, 0}));
    EXPECT_EQ(kPdUnconfiguredGood, drive(10).get(pdinfo::kFwState));
    EXPECT_FALSE(drive(8).flag(pdinfo::kAllowStopCopyback));
    EXPECT_EQ(0u, progress(8).get(pdprogress::kActive));
}

TEST_F(DriveOperationStatesTest, AnExposedDriveAndItsDeletion)
{
    Answer allowed = readDcmd(kMain, kBkId, drovex::dcmd::kCfgAllowedOptions, configallowed::kSize);
    EXPECT_TRUE(ConstRecord(allowed.bytes.data(), allowed.bytes.size()).flag(configallowed::kMakeEpd));
    ASSERT_EQ(0, send(drovex::dcmd::kCfgConvertToEpd, {12, 0, 1, 0}));
    EXPECT_TRUE(drive(12).flag(pdinfo::kIsEpd));
    EXPECT_EQ(kPdOnline, drive(12).get(pdinfo::kFwState));
    // Its single-drive volume: target 1 on a new drive group of drive 12.
    Answer ld = readDcmd(kMain, kBkId, drovex::dcmd::kLdGetInfo, ldinfo::kSize, {1});
    ASSERT_EQ(0, ld.status);
    EXPECT_TRUE(ConstRecord(ld.bytes.data(), ld.bytes.size()).flag(ldinfo::kAllowDelete));
    ASSERT_EQ(0, send(drovex::dcmd::kLdDelete, {1, 0, 1, 0}));
    EXPECT_FALSE(drive(12).flag(pdinfo::kIsEpd));
    EXPECT_EQ(kPdUnconfiguredGood, drive(12).get(pdinfo::kFwState));
}

TEST_F(DriveOperationStatesTest, PartitionsOfTheDrivesDisks)
{
    // The distribution of the physical drives names each drive's disk.
    Answer list = readLegacy(kMain, kBkId, 1, 21, distribution::kSize, 0);
    const ConstRecord d(list.bytes.data(), list.bytes.size());
    ASSERT_EQ(5u, d.get(distribution::kCount));
    for (std::size_t i = 0; i < d.get(distribution::kCount); ++i) {
        const std::size_t e = distribution::kEntries + i * distribution::kEntrySize;
        const auto dev = d.get(e, 2);
        std::vector<std::uint8_t> table(partitions::kSize, 0xEE);
        RawCommand command =
            RawCommand::legacy(0, 8, kBkId, table.data(), static_cast<std::uint32_t>(table.size()),
                               {{8, static_cast<std::uint8_t>(d.get(e + distribution::kTargetId.offset, 1))},
                                {9, static_cast<std::uint8_t>(dev)}});
        ASSERT_EQ(0, run(kMain, command));
        const ConstRecord p(table.data(), table.size());
        const bool system = p.u8(partitions::kEntries + partitions::kEntrySize) == 1;
        EXPECT_EQ(dev == 11, system) << dev;
        EXPECT_EQ(dev == 11 ? 0u : 2u, p.get(partitions::kKind)) << dev;
    }
}

} // namespace
} // namespace simtest
