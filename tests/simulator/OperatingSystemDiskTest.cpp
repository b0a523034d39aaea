// The host operating system's view of the simulated drives: the disk of
// each virtual drive (1/12) and drive (1/21), and the partition tables of
// those disks (0/8), with the operating system on a virtual drive marked
// "osVolume".
#include "SimFixture.h"

#include "controllerlib/records/OperatingSystemDisks.h"

#include <vector>

namespace simtest {
namespace {

using namespace drovex;

// Reads the disk lists for virtual drives and for drives, then asks for the partition table of a
// disk number taken from them to see whether it holds the operating system. The default hardware
// must show no system on the disks tried, and marking one virtual drive must change the answer for
// that disk alone of the two then asked.
class OperatingSystemDiskTest : public SimFixture {
protected:
    std::vector<std::uint8_t> distributionOf(std::uint8_t cmd)
    {
        // The 0xEE fill shows up bytes the answer leaves untouched: the check for a cleared tail
        // could not fail on a buffer that began as zeros.
        std::vector<std::uint8_t> list(distribution::kSize, 0xEE);
        RawCommand command = RawCommand::legacy(1, cmd, kBkId, list.data(),
                                                static_cast<std::uint32_t>(list.size()), {{8, 1}, {9, 0}});
        EXPECT_EQ(0, run(kMain, command));
        return list;
    }

    bool holdsSystem(std::uint8_t disk)
    {
        std::vector<std::uint8_t> table(partitions::kSize, 0xEE);
        RawCommand command = RawCommand::legacy(
            0, 8, kBkId, table.data(), static_cast<std::uint32_t>(table.size()), {{8, disk}, {9, 0}});
        EXPECT_EQ(0, run(kMain, command));
        const ConstRecord r(table.data(), table.size());
        // EXPECT and not ASSERT, because ASSERT needs a function that returns void; both entries
        // are therefore read even when the count is wrong.
        EXPECT_EQ(2u, r.get(partitions::kCount));
        bool found = false;
        for (std::size_t i = 0; i < 2; ++i) {
            // The first byte of an entry is 1 for a system partition, and one such entry is
            // enough.
            found = found || r.u8(partitions::kEntries + i * partitions::kEntrySize) == 1;
        }
        return found;
    }
};

TEST_F(OperatingSystemDiskTest, EveryDriveIsADiskWithoutTheSystem)
{
    const std::vector<std::uint8_t> vds = distributionOf(12);
    const ConstRecord v(vds.data(), vds.size());
    ASSERT_EQ(4u, v.get(distribution::kCount));
    for (std::size_t i = 0; i < 4; ++i) {
        const std::size_t e = distribution::kEntries + i * distribution::kEntrySize;
        EXPECT_EQ(i, v.get(e + distribution::kDeviceId.offset, 2));
        EXPECT_EQ(i, v.get(e + distribution::kDiskNumber.offset, 4));
        EXPECT_FALSE(holdsSystem(static_cast<std::uint8_t>(i)));
    }
    // The entries end where the count says: the rest of the record is cleared.
    EXPECT_EQ(0u, v.u8(distribution::kEntries + 4 * distribution::kEntrySize));

    const std::vector<std::uint8_t> pds = distributionOf(21);
    const ConstRecord p(pds.data(), pds.size());
    ASSERT_GT(p.get(distribution::kCount), 0u);
    // Only the first entry is checked: device 8 is disk 128, apart from disks 0 to 3 of the
    // virtual drives.
    EXPECT_EQ(8u, p.get(distribution::kEntries + distribution::kDeviceId.offset, 2));
    EXPECT_EQ(128u, p.get(distribution::kEntries + distribution::kDiskNumber.offset, 4));
    EXPECT_FALSE(holdsSystem(128));
}

TEST_F(OperatingSystemDiskTest, MarkedVirtualDriveHoldsTheSystem)
{
    std::string hardware = testHardware();
    const std::string marker = "\"name\": \"system\"";
    // Without this stop a missing marker would make the replace below throw, as its position would
    // be past the end of the text.
    ASSERT_NE(std::string::npos, hardware.find(marker));
    hardware.replace(hardware.find(marker), marker.size(), marker + ", \"osVolume\": true");
    sim().loadHardwareText(hardware);
    EXPECT_TRUE(holdsSystem(0));
    EXPECT_FALSE(holdsSystem(1));
}

} // namespace
} // namespace simtest
