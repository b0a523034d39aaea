// The extent walk and the capacities of one array, for both users of the
// one computation: the array-helper scan (collects every span, multiplies by
// the span depth) and RaidUtility (stops at a full span table).
#include "drivegroup/ConfigBuilder.h"
#include "drivegroup/ScanCommandTable.h"

#include "plugins/model/ArrayExtents.h"
#include "plugins/model/RaidUtility.h"
#include "plugins/support/ConfigDataView.h"

#include "json/Elements.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using drivegrouptest::ConfigBuilder;
using drivegrouptest::LdSpec;
using plugins::model::ArrayCapacity;
using plugins::model::ArrayExtent;
using plugins::model::ArrayExtents;
using plugins::model::ExtentRules;

// Stripe code 0 (one-block stripes) unless a case gives one.
LdSpec ld(std::uint8_t target, std::uint8_t prl, std::uint8_t drives, std::uint8_t stripeCode = 0)
{
    // The stripe is two to the power of the code, in blocks: 0 gives 1, 7 gives 128 and 10 gives
    // 1024.
    return LdSpec::of(target, prl, drives, "", stripeCode);
}

// Runs the walk with default rules apart from stopWhenFull, so the span limit and the default
// number of extents apply. Tests that need other limits fill an ExtentRules themselves. The result
// is returned by value and does not depend on `bytes` afterwards being alive in the caller.
ArrayExtents extentsOf(const std::vector<std::uint8_t>& bytes, std::uint16_t ref, bool stopWhenFull = false)
{
    // Built from a pointer and a length, so the bytes must stay alive and unchanged while the view
    // is in use; here the caller's vector does so for the whole call.
    const plugins::support::ConfigDataView config(bytes.data(), bytes.size());
    ExtentRules rules;
    rules.stopWhenFull = stopWhenFull;
    ArrayExtents out;
    plugins::model::computeArrayExtents(config, plugins::ids::Array(ref), rules, out);
    return out;
}

// Only the first extentCount entries are taken; the rest of the fixed table is not part of the
// result.
std::vector<std::pair<std::uint64_t, std::uint64_t>> extentList(const ArrayExtents& e)
{
    std::vector<std::pair<std::uint64_t, std::uint64_t>> list;
    for (std::uint32_t i = 0; i < e.extentCount; ++i) {
        list.emplace_back(e.extents[i].start, e.extents[i].size);
    }
    return list;
}

using Extents = std::vector<std::pair<std::uint64_t, std::uint64_t>>;

// `expected` holds pairs of start and size in blocks of one drive, in the order in which the walk
// must return them.
struct WalkCase {
    const char* what;
    std::vector<LdSpec> lds;
    Extents expected;
};

// Array 0: 4 drives of 10000 blocks; each logical drive one span on it.
TEST(ArrayExtentWalk, GapsStripesAndTail)
{
    // A gap between spans needs 2048 blocks and is cut down to whole stripes: 3000 on 1024 gives
    // 2048, and on 128 it gives 23 * 128 = 2944. The tail has no minimum and is not cut, so 5952
    // stays as it is on a stripe of 128. With code 40 the gap of 10000 becomes 39 * 256 = 9984;
    // the second span starts beyond the array's end, so no tail follows.
    const std::vector<WalkCase> cases = {
        {"no logical drive: the whole array", {}, {{0, 10000}}},
        {"a gap of 2047 blocks is no extent",
         {ld(0, 0, 4).span(0, 0, 1000), ld(1, 0, 4).span(0, 3047, 1000)},
         {{4047, 5953}}},
        {"a gap of 2048 blocks on a stripe of 128 is one",
         {ld(0, 0, 4, 7).span(0, 0, 1000), ld(1, 0, 4, 7).span(0, 3048, 1000)},
         {{1000, 2048}, {4048, 5952}}},
        {"a gap of 3000 on a stripe of 1024 is cut to 2048",
         {ld(0, 0, 4, 10).span(0, 0, 1000), ld(1, 0, 4, 10).span(0, 4000, 1000)},
         {{1000, 2048}, {5000, 5000}}},
        {"the stripe of the last logical drive counts",
         {ld(0, 0, 4, 10).span(0, 0, 1000), ld(1, 0, 4, 7).span(0, 4000, 1000)},
         {{1000, 2944}, {5000, 5000}}},
        {"a stripe code of 40 is taken modulo 32 (256 blocks)",
         {ld(0, 0, 4, 40).span(0, 0, 100), ld(1, 0, 4, 40).span(0, 10100, 100)},
         {{100, 9984}}},
        {"a tail of one block is an extent", {ld(0, 0, 4).span(0, 0, 9999)}, {{9999, 1}}},
        {"spans out of order give extents in ascending order",
         {ld(0, 0, 4).span(0, 6000, 1000), ld(1, 0, 4).span(0, 0, 1000)},
         {{1000, 5000}, {7000, 3000}}},
        {"a fully used array has no extent", {ld(0, 0, 4).span(0, 0, 10000)}, {}},
        {"spans on another array do not count", {ld(0, 0, 4).span(5, 0, 10000)}, {{0, 10000}}},
    };
    for (const WalkCase& c : cases) {
        // A fresh builder for each case, since logical drives add up in the configuration.
        ConfigBuilder config;
        config.array(0, 10000, {1, 2, 3, 4});
        for (const LdSpec& spec : c.lds) {
            config.logicalDrive(spec);
        }
        // Both users must agree here: with two spans at most, the span table never fills and
        // stopping early cannot make a difference.
        for (bool stop : {false, true}) {
            const ArrayExtents e = extentsOf(config.bytes(), 0, stop);
            EXPECT_EQ(c.expected, extentList(e)) << c.what << (stop ? " (RaidUtility)" : " (scan)");
        }
    }
}

TEST(ArrayExtentWalk, SixteenSpansLeaveNoExtentWhateverTheFreeSpace)
{
    ConfigBuilder config;
    config.array(0, 1000000, {1, 2});
    // The gaps of 990 blocks are too small anyway, but the tail from block 15010 would leave
    // 984990 blocks. It is the limit on spans that suppresses it, in both modes.
    for (std::uint8_t i = 0; i < 16; ++i) {
        config.logicalDrive(ld(i, 0, 2).span(0, i * 1000u, 10));
    }
    EXPECT_EQ(0u, extentsOf(config.bytes(), 0).extentCount);
    EXPECT_EQ(0u, extentsOf(config.bytes(), 0, true).extentCount);
}

// Array records are found by their own reference: with array 1 deleted, the
// second record carries reference 2.
TEST(ArrayExtentWalk, FindsTheArrayByItsOwnReference)
{
    // The lookup has to work in both layouts the builder can produce.
    for (bool extended : {false, true}) {
        ConfigBuilder config(extended);
        // The second record sits at position 1 but carries reference 2. A lookup by position would
        // miss it for reference 2 and wrongly return it for reference 1.
        config.array(0, 5000, {1, 2}).array(2, 8000, {3, 4, 5});
        const ArrayExtents e = extentsOf(config.bytes(), 2);
        EXPECT_TRUE(e.found);
        EXPECT_EQ(8000u, e.blocksPerDrive);
        EXPECT_EQ(3u, e.driveCount);
        EXPECT_EQ(3u, e.firstDeviceId);
        // Raw blocks over all drives, 8000 * 3, before any RAID level is applied.
        EXPECT_EQ(24000u, e.totalBlocks);

        // An unknown reference is no error: `found` stays false, the counts stay zero, and the
        // capacity computed from such a result is zero too.
        const ArrayExtents missing = extentsOf(config.bytes(), 1);
        EXPECT_FALSE(missing.found);
        EXPECT_EQ(0u, missing.totalBlocks);
        EXPECT_EQ(0u, missing.extentCount);
        EXPECT_EQ(0u, plugins::model::arrayCapacity(missing, 1).storage);
    }
}

// 300 logical drives on one array: the table of 256 span items is never
// written past its end; the scan still counts every drive's blocks,
// RaidUtility stops collecting at the full table.
TEST(ArrayExtentWalk, FullSpanTable)
{
    ConfigBuilder config;
    config.array(0, 1000000, {1, 2});
    for (unsigned i = 0; i < 300; ++i) {
        // The target is cut to eight bits, so from 256 on the numbers start again at 0. The scan's
        // total of 300 shows that records with a repeated target are still counted.
        LdSpec spec = ld(static_cast<std::uint8_t>(i), 0, 2);
        config.logicalDrive(spec.span(0, i * 10u, 10));
    }
    const ArrayExtents scan = extentsOf(config.bytes(), 0);
    EXPECT_EQ(ArrayExtents::MAX_SPAN_ITEMS, scan.spanCount);
    // 6000 blocks although only 256 items fit in the table: adding up the used blocks goes on
    // after collecting has stopped.
    EXPECT_EQ(300u * 10 * 2, scan.usedBlocks);
    const ArrayExtents utility = extentsOf(config.bytes(), 0, true);
    EXPECT_EQ(ArrayExtents::MAX_SPAN_ITEMS, utility.spanCount);
    // With stopWhenFull the total ends with the table, at 5120 blocks, so the two users differ on
    // such an array.
    EXPECT_EQ(256u * 10 * 2, utility.usedBlocks);
}

// Used blocks are given per drive, while `storage` and `configured` are results for the whole
// array, after the RAID level and the span depth.
struct CapacityCase {
    std::uint8_t prl;
    std::uint16_t drives;
    std::uint64_t blocksPerDrive;
    std::uint64_t usedPerDrive;
    std::uint64_t depth;
    std::uint64_t storage;
    std::uint64_t configured;
};

TEST(ArrayCapacity, ByRaidLevel)
{
    // Levels 0 and 23 keep all blocks, 1 and 17 half, 5 loses one drive and 6 loses two; then the
    // depth multiplies. Level 5 on 4 drives of 1000 with 600 used and depth 2 gives 3 * 1000 * 2 =
    // 6000 and 3 * 600 * 2 = 3600. An odd mirror is halved by blocks, 3000 / 2 = 1500. Levels 10,
    // 50 and 60 yield zero here.
    const std::vector<CapacityCase> cases = {
        {0, 4, 1000, 600, 1, 4000, 2400}, {0, 4, 1000, 600, 2, 8000, 4800}, {23, 2, 1000, 0, 1, 2000, 0},
        {1, 2, 1000, 500, 1, 1000, 500},  {1, 3, 1000, 0, 1, 1500, 0},      {17, 3, 1000, 0, 1, 1500, 0},
        {1, 4, 1000, 300, 2, 4000, 1200}, {5, 4, 1000, 600, 1, 3000, 1800}, {5, 4, 1000, 600, 2, 6000, 3600},
        {6, 5, 1000, 400, 1, 3000, 1200}, {50, 6, 1000, 0, 1, 0, 0},        {60, 6, 1000, 0, 1, 0, 0},
        {10, 4, 1000, 0, 1, 0, 0},
    };
    for (const CapacityCase& c : cases) {
        std::vector<std::uint16_t> drives;
        for (std::uint16_t d = 0; d < c.drives; ++d) {
            drives.push_back(d);
        }
        ConfigBuilder config;
        config.array(0, c.blocksPerDrive, drives);
        // The level reaches the configuration only through a logical drive, so a level other than
        // 0 needs one even with nothing used; its span then has length zero.
        if (c.usedPerDrive != 0 || c.prl != 0) {
            config.logicalDrive(ld(0, c.prl, static_cast<std::uint8_t>(c.drives)).span(0, 0, c.usedPerDrive));
        }
        const ArrayCapacity capacity = plugins::model::arrayCapacity(extentsOf(config.bytes(), 0), c.depth);
        EXPECT_EQ(c.storage, capacity.storage) << "level " << int(c.prl) << " on " << c.drives;
        EXPECT_EQ(c.configured, capacity.configured) << "level " << int(c.prl) << " on " << c.drives;
    }
}

TEST(ArrayCapacity, AnArrayWithoutDrivesHasNone)
{
    ConfigBuilder config;
    // Level 5 takes one drive off the count, which would wrap around with unsigned numbers when
    // there are none. The result must be zero instead.
    config.array(0, 1000, {}).logicalDrive(ld(0, 5, 0).span(0, 0, 100));
    const ArrayCapacity capacity = plugins::model::arrayCapacity(extentsOf(config.bytes(), 0), 1);
    EXPECT_EQ(0u, capacity.storage);
    EXPECT_EQ(0u, capacity.configured);
}

// A mirror capacity near 2^64 blocks is held to the largest count.
TEST(ArrayCapacity, HugeMirrorIsHeldBelowTwoToThe64)
{
    ConfigBuilder config;
    // Each drive has 2^63 - 1 blocks, so the raw sum of 2^64 - 2 still fits and its half is 2^63 -
    // 1. Only the depth of 255 takes the product past 64 bits, where wrapping would report a far
    // smaller array.
    config.array(0, ~std::uint64_t{0} / 2, {1, 2}).logicalDrive(ld(0, 1, 2).span(0, 0, 1));
    const ArrayCapacity capacity = plugins::model::arrayCapacity(extentsOf(config.bytes(), 0), 255);
    EXPECT_EQ(~std::uint64_t{0}, capacity.storage);
}

// The cast is unchecked, so the path must lead to a Number. An element written as UInt64 has to be
// read through its own type, as the test of the second style does.
double number(const json::Object& o, const char* a, const char* b, const char* c)
{
    const json::UnknownElement& e = o[a][b][c];
    return static_cast<const json::Number&>(e).Value();
}

// Returns a copy of the text, so it stays valid when the object is written again. The element must
// be a String, as the cast does not check it.
std::string text(const json::Object& o, const char* a, const char* b, const char* c)
{
    return static_cast<const json::String&>(o[a][b][c]).Value();
}

TEST(ArrayStorageJson, SmallFreeSizesAndBlockSizes)
{
    json::Object out;
    plugins::model::StorageStyle scan;
    // With this style a free size below the next unit is written as 0, but only in "value":
    // "512blocks" still carries the true 100. The total is not affected, 1000 * 512 / 1024 = 500
    // KB. A block size of 0 counts as 512.
    scan.bytesFreeAsZero = true;
    // Free 100 blocks of 512 bytes = 50 KB: written as 0 KB.
    plugins::model::writeStorageJson(out, ArrayCapacity{1000, 900}, 0, scan);
    EXPECT_EQ("KB", text(out, "storage", "free", "unit"));
    EXPECT_EQ(0, number(out, "storage", "free", "value"));
    EXPECT_EQ(100, number(out, "storage", "free", "512blocks"));
    EXPECT_EQ("KB", text(out, "storage", "storage", "unit"));
    EXPECT_EQ(500, number(out, "storage", "storage", "value"));
    // Nothing free: 0 B.
    plugins::model::writeStorageJson(out, ArrayCapacity{1000, 1000}, 512, scan);
    // The same object is used for all three writes, so each must replace the members of the one
    // before.
    EXPECT_EQ("B", text(out, "storage", "free", "unit"));
    // 4096-byte blocks: 2^20 blocks are 4 GB.
    plugins::model::writeStorageJson(out, ArrayCapacity{1u << 20, 0}, 4096, scan);
    // 2^20 * 4096 bytes are 2^32, which is 4 GB; taken as 512-byte blocks it would be 512 MB.
    EXPECT_EQ("GB", text(out, "storage", "storage", "unit"));
    EXPECT_EQ(4, number(out, "storage", "storage", "value"));

    plugins::model::StorageStyle utility;
    // Changes the type of the free block count, so the element is cast to UInt64 below where the
    // other style is read as a Number.
    utility.freeBlocksAsUInt64 = true;
    json::Object holes;
    plugins::model::writeStorageJson(holes, ArrayCapacity{3000000, 1200000}, 0, utility);
    const json::UnknownElement& free = holes["storage"]["free"]["512blocks"];
    EXPECT_EQ(1800000u, static_cast<const json::UInt64&>(free).Value());
    // 3000000 * 512 / 2^30, so the value is written unrounded. The free count is 3000000 - 1200000
    // blocks.
    EXPECT_DOUBLE_EQ(1.430511474609375, number(holes, "storage", "storage", "value"));
    EXPECT_EQ("GB", text(holes, "storage", "storage", "unit"));
}

TEST(RaidUtility, HolesUsableSizesAndFreeSpaceIds)
{
    ConfigBuilder config;
    config.array(0, 100000, {1, 2, 3, 4, 5}).array(1, 5000, {6, 7});
    // The spans end at 10000 and 50000. The first hole is 30000 blocks, cut to 234 stripes of 128
    // = 29952; the second is the uncut tail of 50000. Array 1 must not add any hole to array 0.
    config.logicalDrive(ld(0, 5, 5, 7).span(0, 0, 10000)).logicalDrive(ld(1, 5, 5, 7).span(0, 40000, 10000));
    // Kept in a named vector because the view handed to the utility points into it.
    const std::vector<std::uint8_t> bytes = config.bytes();
    const plugins::support::ConfigDataView view(bytes.data(), bytes.size());
    plugins::model::RaidUtility utility(plugins::ids::Array(0), view);
    // An ASSERT, since the sizes below are asked for by hole index.
    ASSERT_EQ(2, utility.getHoleCount());
    std::vector<std::uint32_t> ids;
    utility.getDriveGroupFreeSpaceId(ids);
    EXPECT_EQ((std::vector<std::uint32_t>{0, 1}), ids);
    EXPECT_EQ(29952u, utility.getFreeHoleSize(plugins::ids::Hole(0)));
    EXPECT_EQ(50000u, utility.getFreeHoleSize(plugins::ids::Hole(1)));
    EXPECT_EQ(50000u, utility.getDriveGroupLastHoleBlock());
    // Level 5 on five drives leaves four for data, so the size per drive is multiplied by 4.
    EXPECT_EQ(29952u * 4, utility.getRaidSpecificSize(plugins::ids::Hole(0)));
    // An index beyond the last hole gives zero and no error.
    EXPECT_EQ(0u, utility.getRaidSpecificSize(plugins::ids::Hole(7)));

    struct UsableCase {
        std::uint8_t prl;
        std::uint64_t usable;
    };
    // One hole of 1000 blocks on 5 drives: raw 5000.
    for (const UsableCase& c : std::vector<UsableCase>{
             {0, 5000}, {1, 2500}, {17, 2500}, {5, 4000}, {50, 4000}, {6, 3000}, {60, 3000}, {23, 5000}}) {
        ConfigBuilder one;
        // The logical drive covers the first half and leaves a tail of 1000 blocks, while its
        // level decides the factor. Levels 50 and 60 count like 5 and 6 here, unlike in
        // arrayCapacity, which gives zero for them.
        one.array(0, 2000, {1, 2, 3, 4, 5}).logicalDrive(ld(0, c.prl, 5).span(0, 0, 1000));
        // Needs a name of its own: a view on the temporary returned by bytes() would point to
        // freed memory in the next statement.
        const std::vector<std::uint8_t> b = one.bytes();
        plugins::model::RaidUtility u(plugins::ids::Array(0),
                                      plugins::support::ConfigDataView(b.data(), b.size()));
        EXPECT_EQ(c.usable, u.getRaidSpecificSize(plugins::ids::Hole(0))) << "level " << int(c.prl);
    }

    using plugins::model::RaidUtility;
    namespace Id = plugins::ids;
    Id::DriveGroup group;
    // The id is the group times 1024 plus the hole: 2 * 1024 + 1 = 2049.
    EXPECT_EQ(Id::FreeSpace(2049), RaidUtility::freeSpaceId(Id::DriveGroup(2), Id::Hole(1)));
    // Returns the hole and writes the group to its second argument, so the check of `group` has to
    // follow this call.
    EXPECT_EQ(Id::Hole(1), RaidUtility::holeIndexOf(Id::FreeSpace(2049), group));
    EXPECT_EQ(Id::DriveGroup(2), group);
    // The largest 16-bit group must survive the round trip; its id, 65535 * 1024, no longer fits
    // in 16 bits.
    EXPECT_EQ(Id::Hole(0),
              RaidUtility::holeIndexOf(RaidUtility::freeSpaceId(Id::DriveGroup(65535), Id::Hole(0)), group));
    EXPECT_EQ(Id::DriveGroup(65535), group);
}

// The block size comes from the array's first drive; a failed read counts
// as 512-byte blocks.
TEST(RaidUtility, StorageSummaryTakesTheFirstDrivesBlockSize)
{
    ConfigBuilder config;
    config.array(0, 1u << 20, {5, 6});
    const std::vector<std::uint8_t> bytes = config.bytes();
    const plugins::model::RaidUtility utility(plugins::ids::Array(0),
                                              plugins::support::ConfigDataView(bytes.data(), bytes.size()));
    // Reset first, as the scan state is shared between tests and the block size set next would
    // otherwise be lost or mixed with older settings.
    drivegrouptest::scanState().reset();
    // Only drive 5, the first of the array, is given 4096-byte blocks; a size taken from drive 6
    // would not give the expected 8 GB.
    drivegrouptest::scanState().drives[5].blockSize = 4096;
    for (bool fails : {false, true}) {
        if (fails) {
            // Set in the second pass only. Drive 5 keeps its 4096 bytes, so the drop to 1 GB can
            // only come from the failed read.
            drivegrouptest::scanState().failures["getPhysicalDeviceInfo"] = 4;
        }
        json::Object out;
        utility.getArrayStorageJson(out, *drivegrouptest::scanCommandTable(), plugins::ids::Controller(0),
                                    "0", "s");
        // 2^21 blocks: 8 GB of 4096-byte blocks, 1 GB of 512-byte blocks.
        EXPECT_EQ(fails ? 1 : 8, number(out, "storage", "storage", "value"));
        EXPECT_EQ("GB", text(out, "storage", "storage", "unit"));
    }
}

// Rules other than the free-space resources': an array of 40 logical
// drives with a 2048-block gap after each has extents when the span limit
// is off, 32 of them by default, up to 128 when asked.
TEST(ArrayExtentWalk, SpanLimitAndExtentCountByTheRules)
{
    ConfigBuilder config;
    config.array(0, 1000000, {1, 2});
    for (unsigned i = 0; i < 40; ++i) {
        // Each span ends 2048 blocks before the next start, 1000 to 3048 for the first pair, which
        // is just enough for an extent. That makes 39 gaps and one tail.
        config.logicalDrive(ld(static_cast<std::uint8_t>(i), 0, 2).span(0, i * 3048u, 1000));
    }
    const std::vector<std::uint8_t> bytes = config.bytes();
    const plugins::support::ConfigDataView data(bytes.data(), bytes.size());
    // The same configuration is walked under each set of rules, so the differences in the count
    // come from the rules alone.
    struct Case {
        bool spanLimit;
        std::size_t maxExtents;
        std::uint32_t extents;
    } cases[] = {
        {true, ArrayExtents::MAX_EXTENTS, 0},
        {false, ArrayExtents::MAX_EXTENTS, 32},
        {false, ArrayExtents::EXTENT_ROOM, 40}, // 39 gaps and the tail
        {false, 1000, 40},
    };
    for (const Case& c : cases) {
        ExtentRules rules;
        // Has no effect on these counts, because 40 spans are far from filling the table of 256.
        rules.stopWhenFull = true;
        rules.spanLimit = c.spanLimit;
        rules.maxExtents = c.maxExtents;
        ArrayExtents out;
        plugins::model::computeArrayExtents(data, plugins::ids::Array(0), rules, out);
        EXPECT_EQ(c.extents, out.extentCount) << c.spanLimit << " " << c.maxExtents;
        // Where all extents are returned, the first must be the first gap and the last the tail
        // after the fortieth span, at 39 * 3048 + 1000 = 119872.
        if (out.extentCount == 40) {
            EXPECT_EQ(1000u, out.extents[0].start);
            EXPECT_EQ(2048u, out.extents[0].size);
            EXPECT_EQ(39u * 3048 + 1000, out.extents[39].start);
        }
    }
}

} // namespace
