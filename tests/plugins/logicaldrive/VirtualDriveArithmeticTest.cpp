// The record arithmetic of the virtual-drive document over hand-built
// configurations: the RAID level text (spans, the SSD-cache "1-EC" and the
// "GX3" 10/1E rule), the size rule, the span counts in both array-record
// forms, and the drive-group numbering of the array scan.
#include "plugins/logicaldrive/VirtualDriveArithmetic.h"

#include "utils/Exceptions.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using plugins::support::ConfigDataView;
using plugins::support::LogicalDriveRecordView;
namespace vdrive = plugins::vdrive;
using Bytes = std::vector<std::uint8_t>;

void put(Bytes& b, std::size_t offset, std::uint64_t value, std::size_t width)
{
    for (std::size_t i = 0; i < width; ++i) {
        b[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

struct Span {
    std::uint64_t blocks;
    std::uint16_t arrayRef;
};

struct Drive {
    std::uint8_t targetId = 0;
    std::uint8_t level = 0;
    std::uint8_t qualifier = 0;
    std::uint8_t drives = 0;
    std::vector<Span> spans;
    std::uint8_t isSscd = 0;
    bool skippedInScan = false;
};

Bytes logicalDriveRecord(const Drive& d)
{
    Bytes b(256, 0);
    b[0] = d.targetId;
    b[32] = d.level;
    b[33] = d.qualifier;
    b[36] = d.drives;
    b[37] = static_cast<std::uint8_t>(d.spans.size());
    b[47] = d.isSscd;
    b[52] = d.skippedInScan ? 0x04 : 0;
    for (std::size_t s = 0; s < d.spans.size(); ++s) {
        put(b, 72 + 24 * s, d.spans[s].blocks, 8);
        put(b, 80 + 24 * s, d.spans[s].arrayRef, 2);
    }
    return b;
}

struct Array {
    std::uint16_t ref;
    std::uint16_t drives;
    std::uint16_t firstDevice;
};

// A configuration of `arrays` in the 288- or 544-byte form and `drives`.
Bytes configuration(bool extended, const std::vector<Array>& arrays, const std::vector<Drive>& drives)
{
    const std::size_t arraySize = extended ? 544 : 288;
    Bytes b(32 + arraySize * arrays.size() + 256 * drives.size(), 0);
    put(b, 0, b.size(), 4);
    put(b, 4, arrays.size(), 2);
    put(b, 6, arraySize, 2);
    put(b, 8, drives.size(), 2);
    put(b, 10, 256, 2);
    put(b, 14, 40, 2);
    for (std::size_t a = 0; a < arrays.size(); ++a) {
        const std::size_t at = 32 + arraySize * a;
        put(b, at + 8, arrays[a].drives, extended ? 2 : 1);
        put(b, at + (extended ? 12 : 10), arrays[a].ref, 2);
        for (std::size_t slot = 0; slot < 32; ++slot) {
            put(b, at + 32 + (extended ? 16 : 8) * slot, slot == 0 ? arrays[a].firstDevice : 0xFFFF, 2);
        }
    }
    for (std::size_t d = 0; d < drives.size(); ++d) {
        const Bytes record = logicalDriveRecord(drives[d]);
        std::copy(record.begin(), record.end(), b.begin() + 32 + arraySize * arrays.size() + 256 * d);
    }
    return b;
}

struct LevelCase {
    Drive drive;
    std::string generation;
    int showDefault; // -1: the defaults cannot be read
    std::string text;
};

TEST(VirtualDriveArithmetic, RaidLevelTexts)
{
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
        EXPECT_EQ(c.text, vdrive::raidLevelText(drive, c.generation,
                                                [show](std::uint8_t& value) {
                                                    value = static_cast<std::uint8_t>(show);
                                                    return show >= 0;
                                                }))
            << int(c.drive.level) << "/" << int(c.drive.qualifier) << " " << c.generation;
    }
    const Bytes unknown = logicalDriveRecord({0, 9, 0, 2, {{1, 0}}});
    EXPECT_THROW(
        vdrive::raidLevelText(LogicalDriveRecordView({unknown.data(), unknown.size()}), "BK", nullptr),
        utils::PluginException);
}

TEST(VirtualDriveArithmetic, SizeRuleByLevel)
{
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
        EXPECT_EQ((std::vector<std::uint16_t>{3, 3}), drives.countInSpan) << extended;
        EXPECT_EQ(6u, drives.total);
        EXPECT_EQ(4096u, drives.userDataBlockSize);
        EXPECT_TRUE(drives.foreign);
        EXPECT_EQ((std::vector<std::uint16_t>{20, 20}), asked);

        const vdrive::PertainingDrives missing =
            vdrive::pertainingDrives(view, 7, [](std::uint16_t, std::uint32_t&, bool&) { FAIL(); });
        EXPECT_TRUE(missing.countInSpan.empty());
        EXPECT_EQ(0u, missing.total);
        EXPECT_EQ(512u, missing.userDataBlockSize);
        EXPECT_FALSE(missing.foreign);
    }
}

TEST(VirtualDriveArithmetic, DriveGroupsNumberedAsTheArrayScanLeavesOutSkippedDrives)
{
    Drive skipped{2, 0, 0, 1, {{10, 1}}};
    skipped.skippedInScan = true;
    const std::vector<Drive> drives = {
        {0, 1, 0, 2, {{10, 4}, {10, 5}}}, skipped, {5, 0, 0, 1, {{10, 7}}}, {6, 0, 0, 1, {{10, 4}}}};
    const Bytes config = configuration(false, {{4, 2, 0}, {5, 2, 1}, {1, 1, 2}, {7, 1, 3}}, drives);
    const ConfigDataView view(config.data(), config.size());
    const std::vector<std::pair<std::size_t, std::uint16_t>> expected = {{0, 0}, {2, 1}, {3, 0}, {1, 2}};
    for (const auto& e : expected) {
        EXPECT_EQ(e.second, vdrive::driveGroupIndex(view, view.logicalDrive(e.first))) << e.first;
    }
}

} // namespace
