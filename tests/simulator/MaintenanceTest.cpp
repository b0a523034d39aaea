// Firmware flash in both forms and link-speed changes.
#include "SimFixture.h"

#include <vector>

namespace simtest {
namespace {

using drovex::loadLE;

// Sends firmware either in chunks through an open, download and commit sequence or whole in one
// library command, then reads the package version back from the controller information to see
// whether the image took effect. Refused steps are mixed in with good ones, so a case also shows
// that a refusal leaves the earlier version or the open download intact. Link-speed commands are
// checked by their status alone.
class MaintenanceTest : public SimFixture {
protected:
    static std::vector<std::uint8_t> image(std::size_t size, const char* version)
    {
        std::vector<std::uint8_t> b(size, 0x5A);
        std::memcpy(b.data(), "SIMFWPKG", 8);
        // Clears the 32-byte version field, so that the text copied next ends in a zero and not in
        // 0x5A filler. The image must hold at least 40 bytes.
        std::memset(b.data() + 8, 0, 32);
        std::memcpy(b.data() + 8, version, std::strlen(version));
        return b;
    }

    std::string packageVersion(EditionIndex edition = kMain, std::uint32_t id = kBkId)
    {
        std::vector<std::uint8_t> info(2384);
        RawCommand cmd = RawCommand::legacy(1, 0, id, info.data(), 2384);
        EXPECT_EQ(run(edition, cmd), 0);
        // Taken as a C string: the text ends at the first zero byte from 0x640 on.
        return reinterpret_cast<const char*>(info.data() + 0x640);
    }

    int step(std::uint32_t opcode, std::uint32_t mboxWord, std::uint8_t* data = nullptr,
             std::uint32_t length = 0)
    {
        // The word goes into mailbox bytes 0 to 3, lowest byte first: 32768 (0x8000) becomes 00 80
        // 00 00. A step with data uses direction 1, one without uses 0.
        RawCommand cmd = RawCommand::dcmd(
            kBkId, opcode, data ? 1 : 0, data, length,
            {static_cast<std::uint8_t>(mboxWord), static_cast<std::uint8_t>(mboxWord >> 8),
             static_cast<std::uint8_t>(mboxWord >> 16), static_cast<std::uint8_t>(mboxWord >> 24)});
        return run(kMain, cmd);
    }
};

TEST_F(MaintenanceTest, FlashSequenceCommitsOnlyAfterEveryAnnouncedByte)
{
    auto img = image(2 * 32768, "5.0.0-0001");
    ASSERT_EQ(step(0x010F0100, static_cast<std::uint32_t>(img.size())), 0);
    EXPECT_EQ(step(0x010F0200, 32768, img.data() + 32768, 32768), 3); // out of order
    // The refused chunk has not closed the download: it goes on from offset 0 without being opened
    // again.
    ASSERT_EQ(step(0x010F0200, 0, img.data(), 32768), 0);
    ASSERT_EQ(step(0x010F0200, 32768, img.data() + 32768, 32768), 0);
    ASSERT_EQ(step(0x010F0300, 0), 0);
    EXPECT_EQ(packageVersion(), "5.0.0-0001");

    // An image that is not a whole number of chunks never completes.
    auto odd = image(40000, "6.0.0-0001");
    ASSERT_EQ(step(0x010F0100, static_cast<std::uint32_t>(odd.size())), 0);
    ASSERT_EQ(step(0x010F0200, 0, odd.data(), 32768), 0);
    // Only 32768 of the 40000 announced bytes have arrived, 7232 short, so the commit is refused.
    EXPECT_NE(step(0x010F0300, 0), 0);
    // Closes the unfinished download; the commit tried below then finds nothing open.
    EXPECT_EQ(step(0x010F0400, 0), 0);
    EXPECT_EQ(packageVersion(), "5.0.0-0001");

    EXPECT_EQ(step(0x010F0300, 0), 27); // nothing open
    EXPECT_EQ(step(0x010F0100, 0), 3);  // empty image
}

TEST_F(MaintenanceTest, LibraryFlashTakesTheWholeImageOnEveryEdition)
{
    // 1000 bytes is no multiple of the 32768-byte chunk, which this form does not mind.
    auto img = image(1000, "7.1.0-0002");
    RawCommand flash = RawCommand::legacy(1, 3, kGx2Id, img.data(), static_cast<std::uint32_t>(img.size()));
    ASSERT_EQ(run(kGX2, flash), 0);
    EXPECT_EQ(packageVersion(kGX2, kGx2Id), "7.1.0-0002");
    RawCommand empty = RawCommand::legacy(1, 3, kGx2Id, nullptr, 0);
    EXPECT_EQ(run(kGX2, empty), 3);
}

// A family's image carries its signature word at its start: the tag may
// follow it. A tag anywhere else names nothing.
TEST_F(MaintenanceTest, ThePackageTagMayFollowTheImagesSignatureWord)
{
    const struct {
        const char* name;
        std::size_t at;
        const char* written;
        const char* version; // the package version after the flash
    } cases[] = {
        {"after the signature word", 4, "7.2.0-0004", "7.2.0-0004"},
        {"at a place of no tag", 6, "9.9.9-0009", "7.2.0-0004"},
    };
    // The order of the cases matters: the second expects the version that the first one flashed,
    // as both run on the same controller.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint8_t> img(1000, 0);
        std::memcpy(img.data(), "G2FW", 4);
        // With the tag at 4 the version text starts at 12; the zero-filled image ends it.
        std::memcpy(img.data() + c.at, "SIMFWPKG", 8);
        std::memcpy(img.data() + c.at + 8, c.written, std::strlen(c.written));
        RawCommand flash =
            RawCommand::legacy(1, 3, kGx2Id, img.data(), static_cast<std::uint32_t>(img.size()));
        ASSERT_EQ(run(kGX2, flash), 0);
        EXPECT_EQ(packageVersion(kGX2, kGx2Id), c.version);
    }
}

TEST_F(MaintenanceTest, LaneSpeedAnswersDoneAfterRebootAndPhySpeedSuccess)
{
    RawCommand lane = RawCommand::dcmd(kBkId, 0x0C040000, 0, nullptr, 0, {2, 4});
    // The second mailbox byte is the speed code. Status 116 means accepted but in effect only
    // after a reboot.
    EXPECT_EQ(run(kMain, lane), 116);
    RawCommand phy = RawCommand::dcmd(kBkId, 0x07050000, 0, nullptr, 0, {3, 8});
    EXPECT_EQ(run(kMain, phy), 0);
    RawCommand badCode = RawCommand::dcmd(kBkId, 0x07050000, 0, nullptr, 0, {3, 3});
    EXPECT_EQ(run(kMain, badCode), 3);
    RawCommand badLane = RawCommand::dcmd(kBkId, 0x0C040000, 0, nullptr, 0, {24, 1});
    EXPECT_EQ(run(kMain, badLane), 3);
}

} // namespace
} // namespace simtest
