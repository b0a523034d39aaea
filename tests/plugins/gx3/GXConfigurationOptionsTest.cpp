// The RAID-option computations of the GX configuration service: span-depth
// rows, the three possible-size builders, the drive classification and the
// size groups, with drive counts past 8 bits and sizes past 32 bits.

#include "GX3Controller.h"

#include "plugins/family/common/DeviceDocument.h"
#include "plugins/family/common/GXConfigurationOptions.h"
#include "plugins/family/common/GXConfigurationService.h"
#include "plugins/family/common/SpanTables.h"

#include "json/Elements.h"
#include "json/Writer.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using namespace plugins::gx;
using namespace plugins::model;
using namespace plugins::family;

// Writes one element as compact text for comparison. Blanks are removed inside strings as well, so
// expected texts must not contain them.
std::string text(const json::UnknownElement& element)
{
    // The writer takes objects: the element is written as the member "x".
    json::Object holder;
    holder["x"] = element;
    std::ostringstream out;
    json::Writer::Write(holder, out);
    std::string compact;
    for (char c : out.str()) {
        if (c != ' ' && c != '\n' && c != '\t') {
            compact += c;
        }
    }
    // Cuts the five characters {"x": from the front and the closing brace from the end, six in
    // total.
    return compact.substr(5, compact.size() - 6);
}

// The block count also serves as the id. It is cast to an integer first, so that 1.6e10 is written
// as 16000000000 and not with a decimal part.
json::Object drive(double blocks, const std::string& state = "UNCONFIGURED-GOOD", bool foreign = false)
{
    return gx3test::parse(
        "{\"id\": " + std::to_string(static_cast<std::uint64_t>(blocks)) +
        ", \"properties\": {\"state\": \"" + state + "\", \"isForeign\": " + (foreign ? "true" : "false") +
        ", \"size\": {\"coerced\": {\"512blocks\": " + std::to_string(static_cast<std::uint64_t>(blocks)) +
        "}}}}");
}

TEST(GXSpanDepth, RowsOfTheSpanTable)
{
    struct Row {
        std::uint32_t count;
        const char* spans; // "" when the count is not offered
    };
    // In these rows a depth is offered when it splits the drives into spans of equal, even size
    // and is at most 8. For 12 drives, depths 2, 3 and 6 give spans of 6, 4 and 2, while 4 would
    // give spans of 3. For 22 drives, depth 2 gives an odd 11 and depth 11 is too large, so the
    // count is missing.
    const Row rows[] = {{4, "[2]"},      {6, "[3]"},      {8, "[2,4]"}, {10, "[5]"},
                        {12, "[2,3,6]"}, {16, "[2,4,8]"}, {22, ""},     {24, "[2,3,4,6]"},
                        {26, ""},        {34, ""},        {38, ""},     {40, "[2,4,5]"}};
    json::Object table;
    buildSpanTable(RAID10_SPANS, 40, table);
    const json::Array& counts = table["allowedPDCount"];
    const json::Array& depths = table["spanDepthPerPDCount"];
    for (const Row& row : rows) {
        std::string found;
        // The two arrays run in parallel: the depths at index i belong to the count at index i. A
        // count that is not offered leaves the text empty.
        for (std::size_t i = 0; i < counts.Size(); ++i) {
            if (static_cast<const json::Number&>(counts[i]).Value() == row.count) {
                found = text(depths[i]);
            }
        }
        EXPECT_EQ(row.spans, found) << row.count;
    }
}

TEST(GXSpanDepth, DistributionRowsAndSmallMaximums)
{
    json::Object five;
    // A maximum of 5 leaves 4 as the one usable count, since an odd drive cannot be mirrored.
    buildSpanTable(RAID10_SPANS, 5, five);
    json::Array rows;
    possibleSpanCounts(five, rows);
    EXPECT_EQ("[{\"count\":4,\"possibleSpanCount\":[2]}]", text(rows));

    json::Object three;
    // Below four drives both arrays are still present but empty, and the distribution rows made
    // from them are empty too.
    buildSpanTable(RAID10_SPANS, 3, three);
    EXPECT_EQ("{\"allowedPDCount\":[],\"spanDepthPerPDCount\":[]}", text(three));
    json::Array none;
    possibleSpanCounts(three, none);
    EXPECT_TRUE(none.Empty());
}

TEST(GXPossibleSizes, BuildersByLevelKind)
{
    // A lambda without captures converts to a plain function pointer, so each case can fix its own
    // builder and arguments. The builders take the drive count, blocks per drive, output and
    // minimum drives per group.
    struct Case {
        const char* name;
        void (*build)(json::Array&);
        const char* expected;
    };
    // A block is 512 bytes, so 2048 blocks are 1 MB. Mirrored levels give half the total: 4 * 1000
    // / 2 = 2000 blocks = 1000 KB, and three drives of 1 MB give 1.5 MB. Striped levels subtract
    // the parity drives: (3 - 1) * 1 MB = 2 MB. RAID 1 gives one drive's size. For two virtual
    // drives the drives are halved, rounding down, so nine leave four each, and 3 is the one odd
    // count that fits.
    const Case cases[] = {
        {"RAID 10, four drives of 1000 blocks",
         [](json::Array& o) { populateMirroredPossibleSizes(4, 1000, o, 4, true); },
         "[{\"virtualDriveCount\":1,\"possibleSize\":[{\"value\":1000,\"unit\":\"KB\"}],"
         "\"isSpareAllowed\":[false],\"physicalDevicePerDriveGroup\":[4]}]"},
        {"RAID 1E, nine drives: odd counts, 1.5 drives' worth for three",
         [](json::Array& o) { populateMirroredPossibleSizes(9, 2048, o, 3, false); },
         "[{\"virtualDriveCount\":1,\"possibleSize\":[{\"value\":1.5,\"unit\":\"MB\"},{\"value\":2.5,"
         "\"unit\":"
         "\"MB\"},{\"value\":3.5,\"unit\":\"MB\"},{\"value\":4.5,\"unit\":\"MB\"}],\"isSpareAllowed\":[false,"
         "false,false,false],\"physicalDevicePerDriveGroup\":[3,5,7,9]},{\"virtualDriveCount\":2,"
         "\"possibleSize\":[{\"value\":1.5,\"unit\":\"MB\"}],\"isSpareAllowed\":[false],"
         "\"physicalDevicePerDriveGroup\":[3]}]"},
        {"RAID 0, three drives, minimum 2",
         [](json::Array& o) { populateStripedPossibleSizes(3, 2048, o, 2, 0); },
         "[{\"virtualDriveCount\":1,\"possibleSize\":[{\"value\":2,\"unit\":\"MB\"},{\"value\":3,\"unit\":"
         "\"MB\"}],\"isSpareAllowed\":[false,false],\"physicalDevicePerDriveGroup\":[2,3]}]"},
        {"striped with one parity drive",
         [](json::Array& o) { populateStripedPossibleSizes(3, 2048, o, 3, 1); },
         "[{\"virtualDriveCount\":1,\"possibleSize\":[{\"value\":2,\"unit\":\"MB\"}],\"isSpareAllowed\":["
         "false],"
         "\"physicalDevicePerDriveGroup\":[3]}]"},
        {"RAID 1, five drives: two virtual drives of two drives each",
         [](json::Array& o) { populateRaid1PossibleSizes(5, 2048, o, 2); },
         "[{\"virtualDriveCount\":1,\"possibleSize\":[{\"value\":1,\"unit\":\"MB\"}],\"isSpareAllowed\":["
         "false],"
         "\"physicalDevicePerDriveGroup\":[2]},{\"virtualDriveCount\":2,\"possibleSize\":[{\"value\":1,"
         "\"unit\":\"MB\"}],\"isSpareAllowed\":[false],\"physicalDevicePerDriveGroup\":[2]}]"},
        {"RAID 1, three drives: one", [](json::Array& o) { populateRaid1PossibleSizes(3, 2048, o, 2); },
         "[{\"virtualDriveCount\":1,\"possibleSize\":[{\"value\":1,\"unit\":\"MB\"}],\"isSpareAllowed\":["
         "false],"
         "\"physicalDevicePerDriveGroup\":[2]}]"},
        {"fewer drives than the minimum",
         [](json::Array& o) { populateStripedPossibleSizes(2, 2048, o, 3, 0); }, "[]"},
    };
    for (const Case& c : cases) {
        json::Array options;
        c.build(options);
        EXPECT_EQ(c.expected, text(options)) << c.name;
    }
}

TEST(GXPossibleSizes, DriveCountsPast8Bits)
{
    // 256 drives count as 256 (not 0) and 257 as 257 (not 1).
    json::Array options;
    populateMirroredPossibleSizes(256, 2, options, 4, true);
    // Stops the test here if an entry is missing, because both are indexed below. Even 256 drives
    // give no more than two virtual drive counts.
    ASSERT_EQ(2u, options.Size());
    const json::Array& counts = options[0]["physicalDevicePerDriveGroup"];
    ASSERT_EQ(127u, counts.Size()); // 4, 6 ... 256
    EXPECT_EQ(256, static_cast<const json::Number&>(counts[126]).Value());
    const json::Array& halves = options[1]["physicalDevicePerDriveGroup"];
    // With two virtual drives each group can take 256 / 2 = 128 drives at most.
    EXPECT_EQ(128, static_cast<const json::Number&>(halves[halves.Size() - 1]).Value());

    json::Array striped;
    // With a minimum of 1 and no parity each count from 1 to 257 is listed, so the array length
    // equals the drive count.
    populateStripedPossibleSizes(257, 2, striped, 1, 0);
    const json::Array& all = striped[0]["physicalDevicePerDriveGroup"];
    EXPECT_EQ(257u, all.Size());
}

TEST(GXPossibleSizes, NoDrivesOrNoMinimumIsAFailure)
{
    for (std::uint32_t drives : {0u, 4u}) {
        // Pairs each drive count with a minimum so that exactly one of the two is zero: 0 drives
        // with 2, then 4 drives with 0. Each builder must return false and leave the output
        // untouched.
        const std::uint8_t minimum = drives == 0 ? 2 : 0;
        json::Array options;
        EXPECT_FALSE(populateStripedPossibleSizes(drives, 1000, options, minimum, 0)) << drives;
        EXPECT_FALSE(populateRaid1PossibleSizes(drives, 1000, options, minimum)) << drives;
        EXPECT_FALSE(populateMirroredPossibleSizes(drives, 1000, options, minimum, true)) << drives;
        EXPECT_TRUE(options.Empty()) << drives;
    }
    // The same calls with usable arguments return true, which shows that the failures above come
    // from the zeros.
    json::Array options;
    EXPECT_TRUE(populateStripedPossibleSizes(4, 1000, options, 1, 0));
    EXPECT_TRUE(populateRaid1PossibleSizes(4, 1000, options, 2));
    EXPECT_TRUE(populateMirroredPossibleSizes(4, 1000, options, 4, true));
}

TEST(GXDriveClassification, FreeAndConfiguredDrives)
{
    json::Object collection;
    json::Array& values = collection["values"];
    values.Insert(drive(100));                            // free
    values.Insert(drive(200, "UNCONFIGURED-GOOD", true)); // foreign: neither
    values.Insert(drive(300, "ONLINE"));                  // configured
    values.Insert(drive(400, "DEDICATED-HOT-SPARE"));     // configured
    values.Insert(drive(500, "GLOBAL-HOT-SPARE"));        // configured
    // States are compared with their case, so "online" does not count as ONLINE.
    for (const char* state : {"UNCONFIGURED-BAD", "OFFLINE", "REBUILD", "JBOD", "online"}) {
        values.Insert(drive(600, state)); // neither
    }
    values.Insert(drive(700));           // free
    values.Insert(gx3test::parse("{}")); // no state: neither
    json::Array freeDrives;
    // The counters start above zero to show that the classification adds to them: 3 + 2 free
    // drives = 5, and 5 + 3 configured drives = 8.
    std::uint32_t unconfigured = 3;
    std::uint32_t configured = 5;
    classifyDrives(collection, GX_DRIVE_CLASSES, freeDrives, unconfigured, configured);
    EXPECT_EQ(5u, unconfigured);
    EXPECT_EQ(8u, configured);
    ASSERT_EQ(2u, freeDrives.Size());
    // Free drives keep the order of the collection, so the 700-block drive is second.
    EXPECT_EQ(700u, coercedBlocks(freeDrives[1]));

    json::Array none;
    // A collection without "values" is accepted and adds no drives.
    classifyDrives(json::Object(), GX_DRIVE_CLASSES, none, unconfigured, configured);
    EXPECT_TRUE(none.Empty());
}

TEST(GXDriveClassification, SizeGroups)
{
    struct Case {
        const char* name;
        std::vector<std::vector<double>> buckets;
        const char* expected; // group id: sizes, largest first
    };
    // A run is measured against its first drive, not the previous one. From 1000 the limit is 1000
    // / 1.1 = 909, so 950 stays and 900 starts a new group, though 900 is above 950 / 1.1 = 863.
    // From 900 the limit is 818, so 850 stays. 1100 / 1.1 is 1000, and a drive exactly on the
    // limit still belongs. Group ids start at 10 here, and an empty bucket uses up no number.
    const Case cases[] = {
        {"a run cut where it falls below the first drive / 1.1",
         {{900, 1000, 850, 950}},
         "10:1000,950;11:900,850;"},
        {"1100 and 1000 stay together", {{1000, 1100}}, "10:1100,1000;"},
        {"group numbers run on across buckets; empty buckets give none",
         {{500}, {}, {700}},
         "10:500;11:700;"},
        {"sizes past 32 bits", {{8e9, 1.6e10}}, "10:16000000000;11:8000000000;"},
    };
    for (const Case& c : cases) {
        json::Array buckets;
        for (const auto& sizes : c.buckets) {
            json::Object bucket;
            // An empty size list still gives a bucket, with an empty drive array.
            json::Array& drives = bucket["physicalDevices"];
            for (double size : sizes) {
                drives.Insert(drive(size));
            }
            buckets.Insert(bucket);
        }
        json::Array groups;
        splitDrivesBySize(buckets, GX_SUBGROUP_NUMBERING, groups);
        // Flattens the groups to "id:size,size;" so that numbering, grouping and order are checked
        // in one comparison.
        std::string found;
        for (const json::UnknownElement& group : groups) {
            found +=
                std::to_string(static_cast<int>(static_cast<const json::Number&>(group["groupId"]).Value())) +
                ":";
            EXPECT_EQ("UNKNOWN", static_cast<const json::String&>(group["groupName"]).Value());
            const json::Array& drives = group["physicalDevices"];
            for (std::size_t i = 0; i < drives.Size(); ++i) {
                found += (i == 0 ? "" : ",") + std::to_string(coercedBlocks(drives[i]));
            }
            found += ";";
        }
        EXPECT_EQ(c.expected, found) << c.name;
    }
}

TEST(GXDriveClassification, RaidLevelNamesAndSmallestDrive)
{
    // The id 258 is 0x102, whose low 8 bits are 2, so a lookup with 2 finds "1E". An id that is
    // not listed gives an empty name.
    const json::Array levels =
        gx3test::parse("{\"l\": [{\"raidId\": 0, \"raidLevel\": \"0\"}, {\"raidId\": 258, "
                       "\"raidLevel\": \"1E\"}]}")["l"];
    EXPECT_EQ("0", raidLevelName(0, levels));
    EXPECT_EQ("1E", raidLevelName(2, levels)); // the low 8 bits of the id
    EXPECT_EQ("", raidLevelName(3, levels));

    json::Array drives;
    // With no drives the result is 2 to the power 64, above any 64-bit block count, so callers
    // must not take it for a real size.
    EXPECT_EQ(18446744073709551616.0, smallestCoercedBlocks(drives));
    drives.Insert(drive(6e9));
    drives.Insert(drive(5e9));
    EXPECT_EQ(5e9, smallestCoercedBlocks(drives));
    // A drive without a coerced size counts as 0 blocks and pulls the minimum down to 0 instead of
    // being skipped.
    drives.Insert(gx3test::parse("{\"properties\": {}}"));
    EXPECT_EQ(0, smallestCoercedBlocks(drives));
}

} // namespace
