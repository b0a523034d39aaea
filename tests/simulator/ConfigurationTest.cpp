// Configuration changes: adding drive groups and virtual drives from a
// configuration record built by hand, and foreign configurations.
#include "SimFixture.h"

#include <vector>

namespace simtest {
namespace {

using drovex::loadLE;
using drovex::storeLE;

// The helpers pair a record built by hand with reads of what the controller reports afterwards, so
// a test can compare the state on both sides of a change.
class ConfigurationTest : public SimFixture {
protected:
    // One 288-form array of `drives` with reference `ref` and one virtual drive
    // over it: header (size 0, arrays 4, array size 6, LDs 8), array record
    // (drives 8, ref 10, members from 32 by 8), LD record (tid 0, name 4,
    // PRL 32, span depth 37, spans from 64 by 24: blocks +8, array ref +16).
    static std::vector<std::uint8_t> config(std::uint16_t ref, std::vector<std::uint16_t> drives,
                                            std::uint8_t tid, std::uint8_t raid)
    {
        // One header, one array and one logical drive: 32 + 288 + 256 = 576 bytes. The same number
        // is stored at offset 0, and the zero fill leaves every field not set below at 0.
        std::vector<std::uint8_t> b(32 + 288 + 256, 0);
        storeLE(b.data(), 4, b.size());
        storeLE(b.data() + 4, 2, 1);
        storeLE(b.data() + 6, 2, 288);
        storeLE(b.data() + 8, 2, 1);
        std::uint8_t* array = b.data() + 32;
        array[8] = static_cast<std::uint8_t>(drives.size());
        storeLE(array + 10, 2, ref);
        // All 32 member slots are written, since a slot left at zero would hold device id 0. With
        // drives {20, 21}, slots 0 and 1 hold the ids and slots 2 to 31 hold 0xFFFF.
        for (std::size_t m = 0; m < 32; ++m) {
            storeLE(array + 32 + 8 * m, 2, m < drives.size() ? drives[m] : 0xFFFF);
        }
        std::uint8_t* ld = array + 288;
        ld[0] = tid;
        // Copies four characters without a terminator; the zero fill of the buffer supplies it.
        std::memcpy(ld + 4, "fast", 4);
        ld[32] = raid;
        ld[37] = 1;
        storeLE(ld + 64 + 16, 2, ref);
        // Only span 0 refers to the array. The other seven get 255, because a zero would read as
        // array reference 0.
        for (std::size_t s = 1; s < 8; ++s) {
            storeLE(ld + 64 + 24 * s + 16, 2, 255);
        }
        return b;
    }

    // Returns the status instead of expecting 0, since the refusals are tested through it as well.
    int add(std::vector<std::uint8_t>& cfg)
    {
        RawCommand cmd =
            RawCommand::dcmd(kBkId, 0x04020000, 1, cfg.data(), static_cast<std::uint32_t>(cfg.size()));
        return run(kMain, cmd);
    }

    // Reads twice: the first four bytes give the record's whole size, which then sizes the buffer
    // of the second read. This works only for opcodes whose record starts with its own size.
    std::vector<std::uint8_t> read(std::uint32_t opcode, std::uint8_t selector = 0)
    {
        std::uint8_t head[4] = {};
        RawCommand first = RawCommand::dcmd(kBkId, opcode, 2, head, 4, {selector});
        EXPECT_EQ(run(kMain, first), 0);
        std::vector<std::uint8_t> cfg(loadLE(head, 4));
        RawCommand second = RawCommand::dcmd(kBkId, opcode, 2, cfg.data(),
                                             static_cast<std::uint32_t>(cfg.size()), {selector});
        EXPECT_EQ(run(kMain, second), 0);
        return cfg;
    }

    // Only the low byte of the device id is sent, so ids must stay below 256. The drive must
    // exist, as any status but 0 fails the test.
    std::uint16_t driveState(std::uint16_t dev)
    {
        std::vector<std::uint8_t> info(512);
        RawCommand cmd =
            RawCommand::dcmd(kBkId, 0x02020000, 2, info.data(), 512, {static_cast<std::uint8_t>(dev)});
        EXPECT_EQ(run(kMain, cmd), 0);
        return static_cast<std::uint16_t>(loadLE(info.data() + 0xB8, 2));
    }

    // Sequence number of the newest event; the tests take the difference of two calls to count the
    // events between them.
    std::uint32_t newestEvent()
    {
        std::uint8_t info[20] = {};
        RawCommand cmd = RawCommand::legacy(7, 0, kBkId, info, 20);
        EXPECT_EQ(run(kMain, cmd), 0);
        return static_cast<std::uint32_t>(loadLE(info, 4));
    }
};

TEST_F(ConfigurationTest, AddedMirrorShowsInConfigurationListsAndDriveStates)
{
    std::uint32_t before = newestEvent();
    // Target ids 0 to 3 are in use, so 4 is the next free one.
    auto cfg = config(4, {20, 21}, 4, 1);
    ASSERT_EQ(add(cfg), 0);
    EXPECT_EQ(newestEvent(), before + 3); // two drive-state events (114) and the new VD (138)
    EXPECT_EQ(driveState(20), 24);
    EXPECT_EQ(driveState(21), 24);

    auto now = read(0x04010000);
    ASSERT_EQ(loadLE(now.data() + 4, 2), 5u);
    ASSERT_EQ(loadLE(now.data() + 8, 2), 5u);
    // The new logical drive comes last: 32 bytes of header, five arrays and the four older logical
    // drives put it at 32 + 1440 + 1024 = 2496.
    const std::uint8_t* ld = now.data() + 32 + 5 * 288 + 4 * 256;
    EXPECT_EQ(ld[0], 4);
    EXPECT_EQ(ld[32], 1);
    EXPECT_STREQ(reinterpret_cast<const char*>(ld + 4), "fast");
    EXPECT_EQ(loadLE(ld + 80, 2), 4u);
    EXPECT_GT(loadLE(ld + 72, 8), 0u); // blocks per drive of the span

    std::vector<std::uint8_t> info(384);
    RawCommand ldInfo = RawCommand::dcmd(kBkId, 0x03020000, 2, info.data(), 384, {4});
    ASSERT_EQ(run(kMain, ldInfo), 0);
    EXPECT_EQ(info[0x26], 3);

    // The virtual drives present (CtrlInfo 1472) and the target ids in use
    // (query list kind 2: count at 4, ids from 11) count the new one.
    std::vector<std::uint8_t> ctrl(2384);
    RawCommand ctrlInfo = RawCommand::dcmd(kBkId, 0x01010000, 2, ctrl.data(), 2384);
    ASSERT_EQ(run(kMain, ctrlInfo), 0);
    EXPECT_EQ(loadLE(ctrl.data() + 1472, 2), 5u);
    // The target id list also starts with its size, so read() can fetch it.
    const std::vector<std::uint8_t> ids = read(0x03010100, 2);
    ASSERT_EQ(loadLE(ids.data() + 4, 4), 5u);
    EXPECT_EQ(std::vector<std::uint8_t>(ids.begin() + 11, ids.begin() + 16),
              (std::vector<std::uint8_t>{0, 1, 2, 3, 4}));
}

// A configuration without records adds nothing and is accepted.
TEST_F(ConfigurationTest, AnEmptyConfigurationIsAcceptedAndChangesNothing)
{
    const std::vector<std::uint8_t> before = read(0x04010000);
    const std::uint32_t event = newestEvent();
    // The two array record sizes, 288 and 544. The header gives record sizes, but its counts stay
    // zero and its total size is just the 32 bytes of the header.
    for (std::uint16_t form : {288, 544}) {
        std::vector<std::uint8_t> empty(32, 0);
        storeLE(empty.data(), 4, 32);
        storeLE(empty.data() + 6, 2, form);
        storeLE(empty.data() + 10, 2, 256);
        storeLE(empty.data() + 14, 2, 40);
        EXPECT_EQ(add(empty), 0) << form;
    }
    EXPECT_EQ(read(0x04010000), before);
    EXPECT_EQ(newestEvent(), event);
}

TEST_F(ConfigurationTest, ConfigurationsThatCannotBeAppliedAreRefusedUnchanged)
{
    // Taken once for all the refusals, so an event logged by any of them shows in the comparison
    // at the end.
    std::uint32_t before = newestEvent();
    auto busyDrives = config(4, {8, 9}, 4, 1); // already online
    EXPECT_EQ(add(busyDrives), 27);
    auto unknownDrive = config(4, {20, 99}, 4, 1);
    EXPECT_EQ(add(unknownDrive), 12);
    auto usedTarget = config(4, {20, 21}, 2, 1);
    EXPECT_EQ(add(usedTarget), 3);
    // The size field says 577 while the buffer sent has 576 bytes.
    auto sizeBeyondBuffer = config(4, {20, 21}, 4, 1);
    storeLE(sizeBeyondBuffer.data(), 4, sizeBeyondBuffer.size() + 1);
    EXPECT_EQ(add(sizeBeyondBuffer), 3);
    // Offset 400 is the array reference of span 0. It now names array 9, while the record holds
    // only array 4.
    auto noSuchArray = config(4, {20, 21}, 4, 1);
    storeLE(noSuchArray.data() + 32 + 288 + 80, 2, 9);
    EXPECT_EQ(add(noSuchArray), 3);
    auto tooFewForRaid6 = config(4, {20, 21}, 4, 6);
    EXPECT_EQ(add(tooFewForRaid6), 3);
    // Eight bytes cannot hold even the 32-byte header.
    std::uint8_t tiny[8] = {};
    RawCommand truncated = RawCommand::dcmd(kBkId, 0x04020000, 1, tiny, sizeof(tiny));
    EXPECT_EQ(run(kMain, truncated), 3);

    // Drive 20 is named by most of the refused records, so a record applied in part would show in
    // its state.
    EXPECT_EQ(newestEvent(), before);
    EXPECT_EQ(driveState(20), 0);
}

TEST_F(ConfigurationTest, ForeignConfigurationIsScannedPreviewedAndImported)
{
    std::uint8_t scan[196] = {};
    RawCommand scanCmd = RawCommand::legacy(4, 3, kBkId, scan, sizeof(scan));
    ASSERT_EQ(run(kMain, scanCmd), 0);
    EXPECT_EQ(loadLE(scan, 4), 1u);

    // The preview describes the configuration as it would be after the import. The configuration
    // itself, read next, is still shorter by one array and one logical drive, 544 bytes.
    auto preview = read(0x04060300, 0);
    EXPECT_EQ(loadLE(preview.data() + 8, 2), 5u); // the four VDs and the imported one
    EXPECT_EQ(read(0x04010000).size() + 288 + 256, preview.size());

    RawCommand import = RawCommand::dcmd(kBkId, 0x04060400, 0, nullptr, 0, {0xFF});
    ASSERT_EQ(run(kMain, import), 0);
    EXPECT_EQ(driveState(22), 24);
    std::vector<std::uint8_t> info(512);
    RawCommand pd = RawCommand::dcmd(kBkId, 0x02020000, 2, info.data(), 512, {22});
    ASSERT_EQ(run(kMain, pd), 0);
    EXPECT_EQ(loadLE(info.data() + 0xBC, 2) & 0x10, 0u); // no longer foreign

    // The command still points at the scan buffer, so running it again replaces the count of 1.
    ASSERT_EQ(run(kMain, scanCmd), 0);
    EXPECT_EQ(loadLE(scan, 4), 0u);
    // The import used up the foreign configuration, so there is nothing left to clear and the
    // command answers 12.
    RawCommand clearForeign = RawCommand::legacy(4, 7, kBkId, nullptr, 0, {{0, 0}});
    EXPECT_EQ(run(kMain, clearForeign), 12);
}

} // namespace
} // namespace simtest
