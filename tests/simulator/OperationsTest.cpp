// Controller, drive and virtual-drive operations: patrol read, copyback,
// virtual-drive flags, the security key and settings records that later reads return.
#include "SimFixture.h"

#include <algorithm>
#include <vector>

namespace simtest {
namespace {

using drovex::loadLE;

class OperationsTest : public SimFixture {
protected:
    int dcmd(std::uint32_t opcode, std::initializer_list<std::uint8_t> mbox, std::uint8_t* data = nullptr,
             std::uint32_t length = 0, std::uint8_t direction = 0)
    {
        RawCommand cmd = RawCommand::dcmd(kBkId, opcode, direction, data, length, mbox);
        return run(kMain, cmd);
    }

    std::vector<std::uint8_t> read(std::uint32_t opcode, std::uint32_t length,
                                   std::initializer_list<std::uint8_t> mbox = {})
    {
        std::vector<std::uint8_t> b(length);
        EXPECT_EQ(dcmd(opcode, mbox, b.data(), length, 2), 0) << std::hex << opcode;
        return b;
    }

    std::uint16_t driveState(std::uint8_t dev)
    {
        return static_cast<std::uint16_t>(loadLE(read(0x02020000, 512, {dev}).data() + 0xB8, 2));
    }

    std::uint32_t newestEvent() { return static_cast<std::uint32_t>(loadLE(read(0x01040100, 20).data(), 4)); }

    std::vector<std::uint32_t> codesSince(std::uint32_t sequence)
    {
        auto list = read(0x01040300, 8 + 64 * 256,
                         {static_cast<std::uint8_t>(sequence), static_cast<std::uint8_t>(sequence >> 8), 0, 0,
                          0xFF, 0xFF, 0, 0xFF});
        std::vector<std::uint32_t> codes;
        for (std::uint32_t i = 0; i < loadLE(list.data(), 4); ++i) {
            codes.push_back(static_cast<std::uint32_t>(loadLE(list.data() + 8 + 256 * i + 8, 4)));
        }
        return codes;
    }
};

TEST_F(OperationsTest, PatrolReadRunsOverTheConfiguredDrivesAndEnds)
{
    std::uint32_t first = newestEvent() + 1;
    ASSERT_EQ(dcmd(0x01070400, {}), 0);
    EXPECT_EQ(dcmd(0x01070400, {}), 15);
    EXPECT_EQ(read(0x01070100, 16)[4], 2);
    EXPECT_EQ(loadLE(read(0x02060000, 32, {8}).data(), 4), 2u);  // patrol bit on a member drive
    EXPECT_EQ(loadLE(read(0x02060000, 32, {20}).data(), 4), 0u); // not on an unconfigured drive

    ASSERT_EQ(dcmd(0x01070600, {0}), 0);
    EXPECT_EQ(read(0x01070100, 16)[4], 4);
    sim().tick(2);                                                   // nothing moves while paused
    EXPECT_EQ(loadLE(read(0x02060000, 32, {8}).data() + 16, 4), 2u); // paused bit
    ASSERT_EQ(dcmd(0x01070600, {1}), 0);
    sim().tick(4);
    EXPECT_EQ(read(0x01070100, 16)[4], 0);

    auto codes = codesSince(first);
    ASSERT_GE(codes.size(), 4u);
    EXPECT_EQ(codes.front(), 39u);
    EXPECT_EQ(codes.back(), 35u);
    EXPECT_EQ(std::count(codes.begin(), codes.end(), 445u), 12); // 11 members and the hot spare
    EXPECT_EQ(dcmd(0x01070500, {}), 27);
}

TEST_F(OperationsTest, CopybackMovesTheDataToTheDestinationDrive)
{
    // Destination 20 (unconfigured), source 12 (member of drive group 1).
    ASSERT_EQ(dcmd(0x020B0100, {20, 0, 1, 0, 12, 0, 1, 0}), 0);
    EXPECT_EQ(driveState(20), 32);
    sim().tick(4);
    EXPECT_EQ(driveState(20), 24);
    EXPECT_EQ(driveState(12), 0);
    auto cfg = read(0x04010000, 4096);
    const std::uint8_t* array1 = cfg.data() + 32 + 288;
    EXPECT_EQ(loadLE(array1 + 32 + 8 * 2, 2), 20u);
    EXPECT_EQ(read(0x03020000, 384, {1})[0x26], 3); // still optimal

    EXPECT_EQ(dcmd(0x020B0100, {21, 0, 1, 0, 21, 0, 1, 0}), 3); // onto itself
    EXPECT_EQ(dcmd(0x020B0100, {21, 0, 1, 0, 20, 0, 9, 0}), 3); // stale sequence
    EXPECT_EQ(dcmd(0x020B0100, {9, 0, 1, 0, 21, 0, 1, 0}), 27); // destination in use
}

TEST_F(OperationsTest, VirtualDriveFlagCommandsCheckTheReference)
{
    // A drive-group change raises its own event and 399, which counts on the
    // configuration; securing raises 399 alone.
    const struct {
        std::uint32_t opcode;
        std::initializer_list<std::uint8_t> mbox;
        int status;
        std::uint32_t events;
    } steps[] = {
        {0x03040020, {1, 0, 1, 0, 1}, 0, 2},                                       // hide VD 1
        {0x03040020, {1, 0, 1, 0, 1}, 27, 0},                                      // already hidden
        {0x03040030, {1, 0, 1, 0, 0}, 0, 2},                                       // show again
        {0x03040070, {2, 0, 1, 0, 1}, 0, 2},                                       // transport ready
        {0x03040080, {2, 0, 1, 0}, 0, 2},     {0x03040020, {1, 0, 7, 0, 1}, 3, 0}, // stale sequence
        {0x03040020, {9, 0, 1, 0, 1}, 12, 0},                                      // no such VD
        {0x030C0000, {0, 0, 1, 0}, 0, 1}, // secure the drive group of VD 0
        {0x03140100, {0, 0, 1, 0}, 0, 2},     {0x03040010, {0, 0, 1, 0}, 0, 1},
    };
    for (const auto& s : steps) {
        const std::uint32_t before = newestEvent();
        EXPECT_EQ(dcmd(s.opcode, s.mbox), s.status) << std::hex << s.opcode;
        EXPECT_EQ(newestEvent(), before + s.events) << std::hex << s.opcode;
    }
}

TEST_F(OperationsTest, SecurityKeyLifecycleShowsInTheControllerInformation)
{
    std::vector<std::uint8_t> key(364, 0x41);
    EXPECT_EQ(dcmd(0x01150800, {}, key.data(), 32, 1), 27);   // nothing to authenticate against
    EXPECT_EQ(dcmd(0x01150100, {4}, key.data(), 364, 1), 27); // a change needs a key
    ASSERT_EQ(dcmd(0x01150100, {0}, key.data(), 364, 1), 0);
    EXPECT_EQ(loadLE(read(0x01010000, 2384).data() + 0x5F8, 2) & 2, 2u);
    EXPECT_EQ(dcmd(0x01150100, {0}, key.data(), 364, 1), 27); // a second key
    EXPECT_EQ(dcmd(0x01150700, {}, key.data(), 104, 1), 0);   // nothing staged: the key stays
    std::vector<std::uint8_t> other(104, 0x43);
    EXPECT_EQ(dcmd(0x01150700, {}, other.data(), 104, 1), 3);
    // A change: the create in a change mode stages it, the current key as verification applies it.
    ASSERT_EQ(dcmd(0x01150100, {4}, key.data(), 364, 1), 0);
    std::vector<std::uint8_t> wrong(104, 0x42);
    EXPECT_EQ(dcmd(0x01150700, {}, wrong.data(), 104, 1), 3);
    ASSERT_EQ(dcmd(0x01150100, {4}, key.data(), 364, 1), 0);
    EXPECT_EQ(dcmd(0x01150700, {}, key.data(), 104, 1), 0);
    ASSERT_EQ(dcmd(0x01150900, {}), 0);
    EXPECT_EQ(loadLE(read(0x01010000, 2384).data() + 0x5F8, 2) & 2, 0u);
}

TEST_F(OperationsTest, KeyRecordsAsTheControllerReadsThem)
{
    // The create record: key 0-32, pass phrase 36-68, key id 108-363 (no end when it fills them).
    std::vector<std::uint8_t> create(364, 0);
    const std::string key(33, 'k');
    const std::string id(256, 'i');
    std::copy(key.begin(), key.end(), create.begin());
    std::copy(id.begin(), id.end(), create.begin() + 108);
    for (std::uint8_t mode : {4, 10}) { // a change mode without a key is refused; TPM creates it
        EXPECT_EQ(dcmd(0x01150100, {mode}, create.data(), 364, 1), mode == 4 ? 27 : 0) << int(mode);
    }
    EXPECT_EQ(std::string(id.begin(), id.begin() + 255), // the read's text ends within 256 bytes
              std::string(reinterpret_cast<const char*>(read(0x01150301, 256, {0xFF, 0xFF, 0}).data()), 255));
    // A change to an EKM key: staged by the create, applied by the verification of the key in force.
    std::vector<std::uint8_t> next(364, 0);
    next[0] = 'n';
    ASSERT_EQ(dcmd(0x01150100, {16}, next.data(), 364, 1), 0);
    std::vector<std::uint8_t> verification(104, 0);
    std::copy(key.begin(), key.end(), verification.begin());
    ASSERT_EQ(dcmd(0x01150700, {}, verification.data(), 104, 1), 0);
    EXPECT_EQ(dcmd(0x01150700, {}, verification.data(), 104, 1), 3); // the old key no longer verifies
    // With no drive locked, the controller's own key authenticates (32 bytes, no end).
    std::vector<std::uint8_t> authenticate(32, 0);
    authenticate[0] = 'n';
    EXPECT_EQ(dcmd(0x01150800, {}, authenticate.data(), 32, 1), 0);
    authenticate[0] = 'x';
    EXPECT_EQ(dcmd(0x01150800, {}, authenticate.data(), 32, 1), 27);
    ASSERT_EQ(dcmd(0x01150900, {}), 0);
}

TEST_F(OperationsTest, WrittenSettingsRecordsAreWhatLaterReadsReturn)
{
    // The default controller announces the extended schedule records.
    std::vector<std::uint8_t> ext(120, 0xAB);
    ASSERT_EQ(dcmd(0x01070300, {1}, ext.data(), 120, 1), 0);
    auto after = read(0x01070200, 208);
    EXPECT_EQ(std::vector<std::uint8_t>(after.begin(), after.begin() + 120), ext);
    EXPECT_EQ(loadLE(after.data() + 196, 4), 0xABABABABu); // start time, also at its standard place

    std::vector<std::uint8_t> cc(120, 0x3C);
    ASSERT_EQ(dcmd(0x01140300, {1}, cc.data(), 120, 1), 0);
    EXPECT_EQ(read(0x01140200, 120), cc);

    std::vector<std::uint8_t> mode(16, 0);
    mode[6] = 5;
    ASSERT_EQ(dcmd(0x04070100, {1, 0, 0, 0}, mode.data(), 16, 1), 116); // another option: after a reboot
    EXPECT_EQ(read(0x04070100, 16, {0, 0, 0, 0})[6], 5);
    mode[8] = 0x20;
    ASSERT_EQ(dcmd(0x04070100, {1, 0, 0, 0}, mode.data(), 16, 1), 0); // the same option
    EXPECT_EQ(read(0x04070100, 16, {0, 0, 0, 0})[8], 0x20);
    EXPECT_EQ(dcmd(0x04070100, {2, 0, 0, 0}), 3);
}

TEST_F(OperationsTest, ListsReadInTwoStepsAnswerAUsableSize)
{
    auto profiles = read(0x011C0300, 80);
    EXPECT_EQ(loadLE(profiles.data() + 6, 2), 1u); // second read: 80 + (1 - 1) x 64 bytes
    EXPECT_EQ(loadLE(read(0x03010100, 4).data(), 4), 8u);
    EXPECT_EQ(loadLE(read(0x03100200, 4).data(), 4), 11u);

    // The SSD-cache list written is the list read back.
    std::vector<std::uint8_t> list(13, 0);
    drovex::storeLE(list.data(), 4, 13);
    drovex::storeLE(list.data() + 4, 4, 2);
    list[11] = 1;
    list[12] = 2;
    ASSERT_EQ(dcmd(0x03100100, {}, list.data(), 13, 1), 0);
    EXPECT_EQ(read(0x03100200, 13), list);
}

TEST_F(OperationsTest, EnergyPackLearnCycleAndPropertiesInBothForms)
{
    std::uint32_t first = newestEvent() + 1;
    ASSERT_EQ(dcmd(0x05040000, {}), 0);
    EXPECT_EQ(dcmd(0x05040000, {}), 15);
    sim().tick(4);
    EXPECT_EQ(codesSince(first), (std::vector<std::uint32_t>{151, 152}));

    auto props = read(0x05050100, 32);
    props[8] = 24;                                                      // learn delay hours
    props[9] = 2;                                                       // manual
    RawCommand set = RawCommand::legacy(5, 5, kBkId, props.data(), 32); // with data: properties
    ASSERT_EQ(run(kMain, set), 0);
    EXPECT_EQ(read(0x05050100, 32), props);
    props[8] = 200;
    EXPECT_EQ(dcmd(0x05050200, {}, props.data(), 32, 1), 3);
    RawCommand learn = RawCommand::legacy(5, 5, kBkId, nullptr, 0); // without data: a learn cycle
    EXPECT_EQ(run(kMain, learn), 0);

    // A controller without an energy pack answers 12.
    std::uint8_t status[64] = {};
    RawCommand zq = RawCommand::legacy(5, 0, kZqId, status, sizeof(status));
    EXPECT_EQ(run(kZQ, zq), 12);
}

// The built-in controller's capacitor module: the learn-active flag (bit 6
// of the status word) while a learn cycle runs, the capacity it renews, and
// the records of its two parts selected by mailbox byte 0.
TEST_F(OperationsTest, EnergyPackStatusFollowsTheLearnCycleAndVpdFollowsTheMailbox)
{
    const std::uint64_t cycles = loadLE(read(0x05020000, 48).data() + 14, 2);
    ASSERT_EQ(dcmd(0x05040000, {}), 0);
    EXPECT_EQ(loadLE(read(0x05010000, 64).data() + 8, 4) & 0x40, 0x40u);
    sim().tick(4);
    EXPECT_EQ(loadLE(read(0x05010000, 64).data() + 8, 4) & 0x40, 0u);
    EXPECT_EQ(loadLE(read(0x05020000, 48).data() + 14, 2), cycles + 1);

    const auto board = read(0x05070200, 64, {1});
    const auto module = read(0x05070200, 64, {2});
    EXPECT_EQ(loadLE(board.data() + 2, 2), 0x3231u); // the characters '1' and '2'
    EXPECT_EQ(module[2], 'B');
    EXPECT_NE(board, module);
    EXPECT_EQ(read(0x05070200, 64, {0}), std::vector<std::uint8_t>(64, 0)); // no such part
    EXPECT_EQ(loadLE(read(0x05070100, 12).data(), 4), 0u);                  // no modes
    EXPECT_EQ(read(0x010A0100, 1)[0], 1);                                   // TTY log on
}

TEST_F(OperationsTest, ExposedDriveBecomesASingleDriveVolumeWithDriveAndConfigurationEvents)
{
    std::uint32_t first = newestEvent() + 1;
    ASSERT_EQ(dcmd(0x04070200, {20, 0, 1, 0}), 0);
    auto info = read(0x02020000, 512, {20});
    EXPECT_EQ(loadLE(info.data() + 0x198, 4) & 0x8000, 0x8000u);
    EXPECT_EQ(loadLE(info.data() + 0xB8, 2), 24u);
    auto list = read(0x03010000, 4104);
    ASSERT_EQ(loadLE(list.data(), 4), 5u);
    std::uint8_t tid = list[8 + 16 * 4];
    EXPECT_EQ(read(0x03020000, 384, {tid})[0x34] & 4, 4);
    EXPECT_EQ(codesSince(first), (std::vector<std::uint32_t>{114, 132}));
    EXPECT_EQ(dcmd(0x04070200, {20, 0, 1, 0}), 27);
}

TEST_F(OperationsTest, PropertyChangesThatNeedARebootAnswer116)
{
    auto props = read(0x01020100, 64);
    props[0x12] = 0; // the alarm takes effect at once
    EXPECT_EQ(dcmd(0x01020200, {}, props.data(), 64, 1), 0);
    EXPECT_EQ(read(0x01030100, 1)[0], 0);
    // Each write bumps the sequence number: a write from the older read is refused.
    EXPECT_EQ(dcmd(0x01020200, {}, props.data(), 64, 1), 27);
    props = read(0x01020100, 64);
    props[0x21] |= 0x20; // enable JBOD (on/off bit 13)
    EXPECT_EQ(dcmd(0x01020200, {}, props.data(), 64, 1), 116);
    auto written = props;
    written[0] = static_cast<std::uint8_t>(props[0] + 1);
    EXPECT_EQ(read(0x01020100, 64), written);
    EXPECT_EQ(dcmd(0x01020200, {}, props.data(), 63, 1), 3);
}

TEST_F(OperationsTest, EraseStartsNeedTheConfirmationBytes)
{
    auto info = read(0x02020000, 512, {20});
    const auto seq = static_cast<std::uint8_t>(loadLE(info.data() + 2, 2));
    EXPECT_EQ(dcmd(0x020F0100, {20, 0, seq, 0, 1, 0, 0}), 3);
    EXPECT_EQ(dcmd(0x020F0100, {20, 0, seq, 0, 1, 0xA5, 0x5A}), 0);

    auto ld = read(0x03020000, 384, {0});
    const auto ldSeq = static_cast<std::uint8_t>(loadLE(ld.data() + 2, 2));
    EXPECT_EQ(dcmd(0x03130100, {0, 0, ldSeq, 0, 1, 0, 0}), 3);
    EXPECT_EQ(dcmd(0x03130100, {0, 0, ldSeq, 0, 0x80, 0, 0}), 0) << "mode 0x80 overwrites nothing";
}

} // namespace
} // namespace simtest
