// What the virtual-drive document reads of the simulated controller: LDInfo
// whose first 256 bytes are the drive's configuration record, the policies
// and states the hardware file gives, and the big-endian creation stamp.
#include "SimFixture.h"

#include "controllerlib/records/ConfigData.h"

#include <algorithm>

namespace simtest {
namespace {

class VirtualDriveRecordsTest : public SimFixture {
protected:
    void loadHardware()
    {
        control("load {\"tickMs\": 0, \"controllers\": [{\"family\": \"BK\", \"drives\": ["
                "{\"deviceId\": 1, \"sizeGB\": 100}, {\"deviceId\": 2, \"sizeGB\": 100},"
                "{\"deviceId\": 3, \"sizeGB\": 100}],"
                "\"arrays\": [{\"ref\": 4, \"drives\": [1, 2]}, {\"ref\": 5, \"drives\": [3]}],"
                "\"virtualDrives\": [{\"targetId\": 0, \"raid\": 0, \"arrays\": [5], \"name\": \"plain\"},"
                " {\"targetId\": 7, \"raid\": 1, \"arrays\": [4], \"name\": \"mirror\","
                "  \"cachePolicy\": 13, \"currentCachePolicy\": 96, \"accessPolicy\": 2, \"initState\": 2,"
                "  \"noBgi\": true, \"created\": 3600}]}]}");
    }
};

TEST_F(VirtualDriveRecordsTest, InformationRecordStartsWithTheConfigurationRecord)
{
    loadHardware();
    const Answer head = readDcmd(kMain, kBkId, 0x04010000, 4);
    const Answer config = readDcmd(kMain, kBkId, 0x04010000, static_cast<std::uint32_t>(head.at(0, 4)));
    ASSERT_EQ(0, config.status);
    const std::size_t mirror = 32 + 2 * 288 + 256;
    ASSERT_EQ(7u, config.at(mirror, 1));

    const Answer info = readDcmd(kMain, kBkId, 0x03020000, 384, {7});
    ASSERT_EQ(0, info.status);
    EXPECT_TRUE(std::equal(info.bytes.begin(), info.bytes.begin() + 256, config.bytes.begin() + mirror));
    EXPECT_EQ("mirror", std::string(reinterpret_cast<const char*>(&info.bytes[4])));
    EXPECT_EQ(13u, info.at(20, 1));
    EXPECT_EQ(2u, info.at(21, 1));
    EXPECT_EQ(96u, info.at(23, 1));
    EXPECT_EQ(1u, info.at(24, 1));
    EXPECT_EQ(2u, info.at(39, 1));
    EXPECT_EQ(1u, info.at(40, 1)); // a mirror, optimal: consistent
    EXPECT_EQ(2u, info.at(36, 1));
    EXPECT_EQ(4u, info.at(80, 2));
    // 3600 seconds, big-endian.
    EXPECT_EQ(0x00u, info.at(320, 1));
    EXPECT_EQ(0x00u, info.at(321, 1));
    EXPECT_EQ(0x0Eu, info.at(322, 1));
    EXPECT_EQ(0x10u, info.at(323, 1));

    const Answer plain = readDcmd(kMain, kBkId, 0x03020000, 384, {0});
    EXPECT_EQ(0u, plain.at(40, 1)); // RAID 0 is never consistent
    EXPECT_EQ(5u, plain.at(20, 1)); // write back, read ahead
}

} // namespace
} // namespace simtest
