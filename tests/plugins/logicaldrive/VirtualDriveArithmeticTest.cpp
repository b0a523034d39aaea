// The record arithmetic of the virtual-drive document over hand-built
// configurations: the RAID level text (spans, the SSD-cache "1-EC" and the
// "GX3" 10/1E rule), the size rule, the span counts in both array-record
// forms.
#include "plugins/logicaldrive/VirtualDriveArithmetic.h"

#include "VirtualDriveRecords.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using plugins::support::ConfigDataView;
using plugins::support::LogicalDriveRecordView;
namespace vdrive = plugins::vdrive;
using vdtest::Bytes;

using vdtest::configuration;
using vdtest::Drive;
using vdtest::logicalDriveRecord;

// Checks the pure calculations behind the virtual-drive document: level text, size, and disks per
// span. Each test describes drives as short Drive values, has the helpers turn them into record
// bytes, and reads these through the views that the calculations take. Whatever a calculation
// would have to ask the controller is passed in as a callable, so a test can supply the answer,
// make it fail, or note which device was asked for.
struct LevelCase {
    // In order: target, level, qualifier, disks per span, then the spans as blocks and array
    // reference. A trailing 2 marks an SSD cache.
    Drive drive;
    std::string generation;
    int showDefault; // -1: the defaults cannot be read
    std::string text;
};

TEST(VirtualDriveArithmetic, RaidLevelTexts)
{
    // Two spans turn level 1 into "10" and level 6 into "60". For level 17 with qualifier 0 on
    // "GX3", four disks give "10" or "1E" by the default setting, three disks give "1E" even with
    // the setting at 1, and an unreadable setting gives "1". "GX2" gives "1" whatever the setting
    // says.
    const std::vector<LevelCase> cases = {
        {{0, 0, 0, 2, {{1, 0}}}, "BK", -1, "0"},          {{0, 5, 3, 3, {{1, 0}}}, "BK", -1, "5"},
        {{0, 1, 0, 2, {{1, 0}, {1, 1}}}, "BK", -1, "10"}, {{0, 17, 0, 2, {{1, 0}, {1, 1}}}, "BK", -1, "10"},
        {{0, 23, 0, 2, {{1, 0}, {1, 1}}}, "BK", -1, ""},  {{0, 6, 3, 4, {{1, 0}, {1, 1}}}, "BK", -1, "60"},
        {{0, 17, 1, 2, {{1, 0}}}, "BK", -1, "1"},         {{0, 17, 1, 2, {{1, 0}}, 2}, "BK", -1, "1-EC"},
        {{0, 17, 7, 2, {{1, 0}}}, "BK", -1, "UNKNOWN"},   {{0, 17, 0, 4, {{1, 0}}}, "GX3", 1, "10"},
        {{0, 17, 0, 4, {{1, 0}}}, "GX3", 0, "1E"},        {{0, 17, 0, 3, {{1, 0}}}, "GX3", 1, "1E"},
        {{0, 17, 0, 4, {{1, 0}}}, "GX3", -1, "1"},        {{0, 17, 0, 4, {{1, 0}}}, "GX2", 1, "1"},
    };
    for (const LevelCase& c : cases) {
        const Bytes record = logicalDriveRecord(c.drive);
        const LogicalDriveRecordView drive({record.data(), record.size()});
        const int show = c.showDefault;
        std::string text;
        // An empty text and "UNKNOWN" still count as success; failure is kept for levels without a
        // text.
        EXPECT_TRUE(vdrive::raidLevelText(
            drive, c.generation,
            [show](std::uint8_t& value) {
                // For -1 this stores 255 and then reports failure, so the value must not be used.
                value = static_cast<std::uint8_t>(show);
                return show >= 0;
            },
            text));
        EXPECT_EQ(c.text, text) << int(c.drive.level) << "/" << int(c.drive.qualifier) << " " << c.generation;
    }
    // A level no text is known for, plain or as an SSD cache's, is no level.
    for (const Drive& drive : {Drive{0, 9, 0, 2, {{1, 0}}}, Drive{0, 9, 1, 2, {{1, 0}}, 2}}) {
        const Bytes unknown = logicalDriveRecord(drive);
        // A marker that shows the text is left alone on failure.
        std::string text = "untouched";
        EXPECT_FALSE(vdrive::raidLevelText(LogicalDriveRecordView({unknown.data(), unknown.size()}), "BK",
                                           nullptr, text));
        EXPECT_EQ("untouched", text);
    }
}

TEST(VirtualDriveArithmetic, SizeRuleByLevel)
{
    // Level 5 gives up one disk: 1000000 * (3 - 1). Level 6 gives up two: 100 * (5 - 2). Level 17
    // halves the total: 1000 * 3 / 2 = 1500. Spans add up: 500 + 700. With fewer disks than the
    // level gives up, the size is 0 instead of an unsigned wrap-around.
    const std::vector<std::pair<Drive, std::uint64_t>> cases = {
        {{0, 5, 3, 3, {{1000000, 0}}}, 2000000}, {{0, 1, 0, 2, {{500, 0}, {700, 1}}}, 1200},
        {{0, 0, 0, 4, {{100, 0}}}, 400},         {{0, 23, 0, 3, {{100, 0}}}, 300},
        {{0, 6, 3, 5, {{100, 0}}}, 300},         {{0, 17, 0, 3, {{1000, 0}}}, 1500},
        {{0, 5, 3, 0, {{1000, 0}}}, 0},          {{0, 6, 3, 1, {{1000, 0}}}, 0},
    };
    for (const auto& c : cases) {
        const Bytes record = logicalDriveRecord(c.first);
        EXPECT_EQ(c.second, vdrive::sizeInBlocks(LogicalDriveRecordView({record.data(), record.size()})))
            << int(c.first.level) << " x" << int(c.first.drives);
    }
}

TEST(VirtualDriveArithmetic, SpanCountsUseTheArrayFoundByReferenceInBothForms)
{
    for (bool extended : {false, true}) {
        // Array references 9 and 2 at positions 0 and 1: the drive's reference 2
        // names the second record, never the record at position 2.
        const Bytes config = configuration(extended, {{9, 4, 40}, {2, 3, 20}},
                                           {{1, 0, 0, 4, {{10, 9}}}, {3, 1, 0, 3, {{10, 2}, {10, 2}}}});
        const ConfigDataView view(config.data(), config.size());
        std::vector<std::uint16_t> asked;
        const vdrive::PertainingDrives drives = vdrive::pertainingDrives(
            view, 3, [&](std::uint16_t device, std::uint32_t& blockSize, bool& foreign) {
                asked.push_back(device);
                blockSize = 4096;
                foreign = true;
            });
        // Both spans of drive 3 use array 2, which has three disks, so the total is 2 * 3 = 6.
        // Position 2 does not exist in this configuration.
        EXPECT_EQ((std::vector<std::uint16_t>{3, 3}), drives.countInSpan) << extended;
        EXPECT_EQ(6u, drives.total);
        EXPECT_EQ(4096u, drives.userDataBlockSize);
        EXPECT_TRUE(drives.foreign);
        // Device 20, the first of array 2, is asked for once per span, even though both spans
        // share the array.
        EXPECT_EQ((std::vector<std::uint16_t>{20, 20}), asked);

        // No drive has target 7, so no device may be asked for and the result keeps its defaults,
        // with 512-byte blocks.
        const vdrive::PertainingDrives missing =
            vdrive::pertainingDrives(view, 7, [](std::uint16_t, std::uint32_t&, bool&) { FAIL(); });
        EXPECT_TRUE(missing.countInSpan.empty());
        EXPECT_EQ(0u, missing.total);
        EXPECT_EQ(512u, missing.userDataBlockSize);
        EXPECT_FALSE(missing.foreign);
    }
}

} // namespace
