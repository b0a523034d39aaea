// What a firmware flash changes: the APP version of the image's component
// chain replaces the controller's at its reset (its own, or the host's
// reset command when it does not reset itself).
#include "SimFixture.h"

#include <cstring>
#include <vector>

namespace simtest {
namespace {

// Builds small synthetic images, flashes them with command 1/3 and reads the running version back
// from the component list of CtrlInfo, so a case sees which version a flash or a host reset leaves
// in force. Controller state carries over from one command to the next within a case, so their
// order is part of the check. A second fixture starts and stops performance collection and reads
// the cache details that depend on it.
class FirmwareVersionTest : public SimFixture {
protected:
    // Two APP components: variant 0 for controllers with memory, 1 for those without.
    static std::vector<std::uint8_t> image(const char* withMemory, const char* withoutMemory)
    {
        // The zero fill ends each version text, since the copy below leaves out the terminator.
        std::vector<std::uint8_t> b(0x200, 0);
        for (std::size_t header : {std::size_t{0}, std::size_t{0x100}}) {
            std::memcpy(b.data() + header + 0x10, "APP", 3);
            // The byte at 0x18 stays 0, so the little-endian length reads 0x100 and leads from the
            // header at 0 to the one at 0x100.
            b[header + 0x19] = 0x01; // length 0x100
            b[header + 0x1C] = 0x40; // version offset
            b[header + 0x2C] = header == 0 ? 0 : 1;
            const char* version = header == 0 ? withMemory : withoutMemory;
            std::memcpy(b.data() + header + 0x40, version, std::strlen(version));
        }
        return b;
    }

    // The version of the APP image component of CtrlInfo.
    std::string applicationVersion()
    {
        Answer info = readDcmd(kMain, kBkId, 0x01010000, 2384);
        EXPECT_EQ(info.status, 0);
        const std::size_t count = static_cast<std::size_t>(info.at(0xB4, 4));
        // Reads at most eight entries whatever the count says; entry 1 starts at 0xB8 + 72 =
        // 0x100.
        for (std::size_t i = 0; i < count && i < 8; ++i) {
            const char* entry = reinterpret_cast<const char*>(info.bytes.data() + 0xB8 + 72 * i);
            // Comparing eight characters takes in the zero after APP, so a longer name that begins
            // with APP does not match.
            if (std::strncmp(entry, "APP", 8) == 0) {
                // A version that fills its 32 bytes has no terminator, hence the bounded length.
                return std::string(entry + 8, strnlen(entry + 8, 32));
            }
        }
        return std::string();
    }

    int flash(std::vector<std::uint8_t>& img)
    {
        RawCommand cmd = RawCommand::legacy(1, 3, kBkId, img.data(), static_cast<std::uint32_t>(img.size()));
        return run(kMain, cmd);
    }

    int reset()
    {
        RawCommand cmd = RawCommand::legacy(1, 26, kBkId, nullptr, 0);
        return run(kMain, cmd);
    }
};

TEST_F(FirmwareVersionTest, AControllerThatResetsItselfRunsTheNewVersionAtOnce)
{
    auto img = image("60.0.0-0001", "60.0.0-0002");
    ASSERT_EQ(flash(img), 0);
    // No reset() comes between the flash and this read: the controller has already restarted by
    // itself.
    EXPECT_EQ(applicationVersion(), "60.0.0-0001");
    Answer info = readDcmd(kMain, kBkId, 0x01010000, 2384);
    EXPECT_EQ(info.at(0x7A4, 4) >> 16 & 1, 1u) << "self-reset bit";
}

TEST_F(FirmwareVersionTest, OtherwiseTheHostsResetBringsItIn)
{
    sim().loadHardwareText(
        R"({"tickMs": 0, "controllers": [{"family": "BK", "selfReset": false, "memoryMB": 0,
                                "firmwareVersion": "50.0.0-0000"}]})");
    Answer info = readDcmd(kMain, kBkId, 0x01010000, 2384);
    EXPECT_EQ(info.at(0x7A4, 4) >> 16 & 1, 0u);
    auto img = image("61.0.0-0001", "61.0.0-0002");
    ASSERT_EQ(flash(img), 0);
    // The flash succeeded, yet the old version stays in force until the host's reset below.
    EXPECT_EQ(applicationVersion(), "50.0.0-0000");
    ASSERT_EQ(reset(), 0);
    EXPECT_EQ(applicationVersion(), "61.0.0-0002") << "the component for a controller without memory";
    // A further reset with no new flash must neither bring back the old version nor change the new
    // one.
    ASSERT_EQ(reset(), 0);
    EXPECT_EQ(applicationVersion(), "61.0.0-0002");
}

TEST_F(FirmwareVersionTest, AnImageWithoutAnAppComponentKeepsTheVersion)
{
    const std::string before = applicationVersion();
    // Filled with 0x5A throughout, the image has no APP name to find; the flash is still accepted.
    std::vector<std::uint8_t> img(0x100, 0x5A);
    ASSERT_EQ(flash(img), 0);
    EXPECT_EQ(applicationVersion(), before);
}

class PerformanceTest : public SimFixture {
protected:
    int perf(std::initializer_list<std::uint8_t> mbox)
    {
        std::uint8_t block[4] = {};
        RawCommand cmd = RawCommand::dcmd(kBkId, 0x01170500, 0, block, sizeof(block), mbox);
        return run(kMain, cmd);
    }
};

TEST_F(PerformanceTest, CacheDetailsAnswerOnlyWhileCollectionRuns)
{
    EXPECT_EQ(readDcmd(kMain, kBkId, 0x01170600, 312, {2, 0}).status, 27);
    ASSERT_EQ(perf({0, 0, 0, 0, 15, 0, 6, 0}), 0);
    Answer details = readDcmd(kMain, kBkId, 0x01170600, 312, {2, 0});
    ASSERT_EQ(details.status, 0);
    EXPECT_EQ(details.at(4, 4), 1u);
    EXPECT_EQ(details.at(24 + 16, 4), 250u);
    EXPECT_EQ(details.at(24 + 20, 4), 1000u);
    // Mailbox byte 0 selects the action: 0 started collection above, 1 stops it, and the details
    // answer 27 again.
    ASSERT_EQ(perf({1, 0, 0, 0}), 0);
    EXPECT_EQ(readDcmd(kMain, kBkId, 0x01170600, 312, {2, 0}).status, 27);
    EXPECT_EQ(perf({2, 0, 0, 0}), 3) << "only start and stop are commands";
}

} // namespace
} // namespace simtest
