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

TEST_F(VirtualDriveRecordsTest, InformationRecordHoldsTheSizeInBlocks)
{
    control("load {\"tickMs\": 0, \"controllers\": [{\"family\": \"BK\", \"drives\": ["
            "{\"deviceId\": 1, \"sizeGB\": 100}, {\"deviceId\": 2, \"sizeGB\": 100},"
            "{\"deviceId\": 3, \"sizeGB\": 100}, {\"deviceId\": 4, \"sizeGB\": 100}],"
            "\"arrays\": [{\"ref\": 0, \"drives\": [1, 2]}, {\"ref\": 1, \"drives\": [3, 4]}],"
            "\"virtualDrives\": [{\"targetId\": 0, \"raid\": 0, \"arrays\": [0], \"sizeGB\": 50},"
            " {\"targetId\": 1, \"raid\": 1, \"arrays\": [1]}]}]}");
    // LDInfo's 64-bit size in 512-byte blocks at byte 256.
    const Answer sized = readDcmd(kMain, kBkId, 0x03020000, 384, {0});
    ASSERT_EQ(0, sized.status);
    EXPECT_EQ(50ull * 1000 * 1000 * 1000 / 512, sized.at(256, 8));

    // A mirror over its whole array holds the blocks of one member, as the
    // configuration record's span counts them (64 bits at 8 of the span at
    // 0x40 of the second logical-drive record).
    const Answer head = readDcmd(kMain, kBkId, 0x04010000, 4);
    const Answer config = readDcmd(kMain, kBkId, 0x04010000, static_cast<std::uint32_t>(head.at(0, 4)));
    ASSERT_EQ(0, config.status);
    const std::size_t mirror = 32 + 2 * 288 + 256;
    ASSERT_EQ(1u, config.at(mirror, 1));
    const std::uint64_t perDrive = config.at(mirror + 0x40 + 8, 8);
    EXPECT_LT(0u, perDrive);
    const Answer whole = readDcmd(kMain, kBkId, 0x03020000, 384, {1});
    ASSERT_EQ(0, whole.status);
    EXPECT_EQ(perDrive, whole.at(256, 8));
}

TEST_F(VirtualDriveRecordsTest, PropertiesWriteTakesTheFirst32Bytes)
{
    loadHardware();
    // Both forms of the write: the DCMD (reference in mailbox bytes 0-3) and
    // the library's 3/2 (sequence in parameter bytes 0-1, target id in 2).
    for (bool dcmd : {true, false}) {
        Answer info = readDcmd(kMain, kBkId, 0x03020000, 384, {7});
        ASSERT_EQ(0, info.status);
        std::vector<std::uint8_t> properties(info.bytes.begin(), info.bytes.begin() + 32);
        const std::string name = dcmd ? "renamed" : "again";
        std::fill(properties.begin() + 4, properties.begin() + 20, 0);
        std::copy(name.begin(), name.end(), properties.begin() + 4);
        properties[20] = 0x65;
        properties[21] = 15;
        properties[22] = 2;
        properties[24] = 0;
        properties[25] = 0x0D;
        const auto sequence = static_cast<std::uint8_t>(info.at(2, 2));
        RawCommand write =
            dcmd ? RawCommand::dcmd(kBkId, 0x03040000, 1, properties.data(), 32, {7, 0, sequence, 0})
                 : RawCommand::legacy(3, 2, kBkId, properties.data(), 32, {{0, sequence}, {2, 7}});
        ASSERT_EQ(0, run(kMain, write)) << dcmd;

        info = readDcmd(kMain, kBkId, 0x03020000, 384, {7});
        EXPECT_EQ(name, std::string(reinterpret_cast<const char*>(&info.bytes[4])));
        EXPECT_EQ(0x65u, info.at(20, 1));
        EXPECT_EQ(15u, info.at(21, 1)); // hidden
        EXPECT_EQ(2u, info.at(22, 1));
        EXPECT_EQ(0x65u, info.at(23, 1)); // runs its new policy
        EXPECT_EQ(0u, info.at(24, 1));
        EXPECT_EQ(0x0Cu, info.at(25, 1) & 0x0C); // cluster and emulation bits
    }
    // Another sequence number is refused.
    std::vector<std::uint8_t> properties(32, 0);
    RawCommand stale = RawCommand::dcmd(kBkId, 0x03040000, 1, properties.data(), 32, {7, 0, 0x55, 0});
    EXPECT_NE(0, run(kMain, stale));
}

} // namespace
} // namespace simtest
