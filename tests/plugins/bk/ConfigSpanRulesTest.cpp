// The span rules of the spanned RAID levels and the RAID-level rows of the
// configuration service.

#include "ConfigJson.h"

#include "plugins/family/bk/ConfigRaidLevels.h"
#include "plugins/family/bk/ConfigSpanRules.h"
#include "plugins/family/common/SpanTables.h"

#include "controllerlib/records/CtrlInfo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

using namespace plugins::bk;
using bktest::compact;
using bktest::parseValue;

// "count [spans] count [spans] ..." of a span table.
std::string spanText(const json::Object& table)
{
    // The two arrays are parallel: entry i of the second lists the span counts for the drive count
    // at entry i of the first. A size mismatch can only be an EXPECT here, because the ASSERT
    // macros need a void function.
    const json::Array& counts = table["allowedPDCount"];
    const json::Array& depths = table["spanDepthPerPDCount"];
    EXPECT_EQ(counts.Size(), depths.Size());
    std::string text;
    for (std::size_t i = 0; i < counts.Size(); ++i) {
        // A count of 4 with depths [2,4] becomes "4[2,4]". The blank goes in front of every pair
        // but the first, so an empty table yields an empty string.
        text += (text.empty() ? "" : " ") + compact(counts[i]) + compact(depths[i]);
    }
    return text;
}

// One run of a span rule: n is the largest drive count the rule may list, and expected is the
// resulting table in spanText form.
struct SpanCase {
    const char* level;
    std::function<void(std::uint16_t, json::Object&)> rule;
    std::uint16_t n;
    const char* expected;
};

TEST(ConfigSpanRules, SpanTablesListEveryCountWithItsSpanCounts)
{
    // In these rows a span count divides the drive count and lies between 2 and 8, so RAID 00
    // gives 9 only 3 spans and leaves 11 out. RAID 10 also needs an even number of drives per
    // span: 12 takes 2, 3 or 6 spans but not 4, which would leave 3 drives each. RAID 50 and 60
    // need at least 3 drives per span, so 8 takes 2 spans but not 4.
    const SpanCase cases[] = {
        {"00", getSpanDepthsForRaid00, 8, "2[2] 3[3] 4[2,4] 5[5] 6[2,3,6] 7[7] 8[2,4,8]"},
        {"00", getSpanDepthsForRaid00, 11, "2[2] 3[3] 4[2,4] 5[5] 6[2,3,6] 7[7] 8[2,4,8] 9[3] 10[2,5]"},
        {"00", getSpanDepthsForRaid00, 1, ""},
        {"10", getSpanDepthsForRaid10, 12, "4[2] 6[3] 8[2,4] 10[5] 12[2,3,6]"},
        {"10", getSpanDepthsForRaid10, 3, ""},
        {"50", getSpanDepthsForRaid50, 16, "6[2] 8[2] 9[3] 10[2] 12[2,3,4] 14[2] 15[3,5] 16[2,4]"},
        {"60", getSpanDepthsForRaid60, 16, "6[2] 8[2] 9[3] 10[2] 12[2,3,4] 14[2] 15[3,5] 16[2,4]"},
        {"50", getSpanDepthsForRaid50, 5, ""},
        // 25 is odd but no prime: 5 spans of 5.
        {"60", getSpanDepthsForRaid60, 25,
         "6[2] 8[2] 9[3] 10[2] 12[2,3,4] 14[2] 15[3,5] 16[2,4] 18[2,3,6] "
         "20[2,4,5] 21[3,7] 22[2] 24[2,3,4,6,8] 25[5]"},
    };
    for (const SpanCase& c : cases) {
        json::Object table;
        c.rule(c.n, table);
        EXPECT_EQ(c.expected, spanText(table)) << "RAID " << c.level << " n=" << c.n;
        // Both arrays are written, also when empty, allowed counts first.
        ASSERT_EQ(2u, table.Size());
        // The size assertion just before keeps begin() from being dereferenced on an empty object.
        EXPECT_EQ("allowedPDCount", table.begin()->name);
    }
}

TEST(ConfigSpanRules, IsPrimeTriesOddDivisors)
{
    // 9, 25, 49 and 121 are squares of primes, whose only divisor to find is the root itself, so a
    // search that stops short of the root would call them prime. Even numbers and values below 3
    // are not covered here.
    const std::pair<int, bool> cases[] = {{3, true},   {7, true},   {9, false}, {11, true},  {15, false},
                                          {25, false}, {49, false}, {97, true}, {121, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(c.second, plugins::family::isPrime(c.first)) << c.first;
    }
}

TEST(ConfigSpanRules, PossibleSpanCountsPairEachCountWithItsSpans)
{
    // The distribution is derived from a table that a span rule has filled first. With a limit of
    // 6, RAID 50 has the single count 6 with 2 spans, hence one entry.
    json::Object table;
    getSpanDepthsForRaid50(6, table);
    json::Array distribution;
    getPossibleSpanCounts(table, distribution);
    EXPECT_EQ("[{\"count\":6,\"possibleSpanCount\":[2]}]", compact(distribution));

    // A limit of 5 is below the smallest RAID 50 count, so both arrays of the table are empty and
    // nothing is appended.
    json::Object empty;
    getSpanDepthsForRaid50(5, empty);
    json::Array none;
    getPossibleSpanCounts(empty, none);
    EXPECT_TRUE(none.Empty());
}

TEST(ConfigSpanRules, MinimumDriveSizeAndLevelLookup)
{
    // With no drives the answer is 2 to the power of 64, larger than any 64-bit block count. A
    // double holds it exactly, so comparing for equality is sound.
    EXPECT_EQ(std::ldexp(1.0, 64), getMinimumPhysicalDeviceSize(json::Array()));
    // The smaller drive comes second, so returning the first size would fail.
    json::Array drives = parseValue("[{\"properties\": {\"size\": {\"coerced\": {\"512blocks\": 9000}}}},"
                                    " {\"properties\": {\"size\": {\"coerced\": {\"512blocks\": 7000}}}}]");
    EXPECT_EQ(7000.0, getMinimumPhysicalDeviceSize(drives));
    // A drive without a size counts as 0.
    drives.Insert(parseValue("{\"properties\": {}}"));
    EXPECT_EQ(0.0, getMinimumPhysicalDeviceSize(drives));

    // The low 8 bits of 263 are 7, so two rows of this list match id 7 and the earlier one is
    // returned. The wrapped row can therefore only be seen in a list of its own, as below. An id
    // without a row gives an empty string.
    const json::Array levels =
        parseValue("[{\"raidId\": 0, \"raidLevel\": \"0\"}, {\"raidId\": 7, \"raidLevel\": "
                   "\"10\"}, {\"raidId\": 263, \"raidLevel\": \"wrapped\"}]");
    EXPECT_EQ("10", getRaidLevelFromRaidId(7, levels));
    EXPECT_EQ("", getRaidLevelFromRaidId(9, levels));
    // Only the low 8 bits of the id are compared.
    EXPECT_EQ("wrapped",
              getRaidLevelFromRaidId(7 + 0, parseValue("[{\"raidId\": 263, \"raidLevel\": \"wrapped\"}]")));
}

using Record = std::vector<std::uint8_t>;

// A CtrlInfo whose drive-count words give every level its own limits:
// level k has minimum k + 1 and maximum 10 * (k + 1).
Record levelRecord(std::uint32_t supported, bool oddRaid1E = false, std::uint8_t maxArms = 32)
{
    Record b(drovex::ctrlinfo::kSize, 0);
    drovex::MutableRecord r(b.data(), b.size());
    r.set(drovex::ctrlinfo::kRaidLevelsSupported, supported);
    // Each level has a 2-byte word with the minimum in the low 4 bits and the maximum above them.
    // For k = 2 that is 30 << 4 | 3, read back as 3-30. As no two words are alike, a row built
    // from the wrong word shows up in its limits.
    for (std::size_t k = 0; k < 8; ++k) {
        r.set(drovex::Field{drovex::ctrlinfo::kRaid0Min.offset + 2 * k, 2}, (10 * (k + 1)) << 4 | (k + 1));
    }
    r.set(drovex::ctrlinfo::kAdapterOperationsSupportOddEveninRAID1E, oddRaid1E ? 1 : 0);
    // This limit, not its own word, ends the RAID 10 row: word 5 says 60, yet the row expected
    // below reads 6-32.
    r.set(drovex::ctrlinfo::kMaxArms, maxArms);
    return b;
}

// "raidId:level:type:min-max:flags" per level, flags c(onfigurable) v (carveable) s(panned) e(ven).
std::string levelsText(const json::Array& levels)
{
    std::string text;
    for (const json::UnknownElement& element : levels) {
        const json::Object& level = element;
        // Every flag keeps its position and shows a dash when false, so "-vse" means all but
        // configurable.
        std::string flags;
        flags += static_cast<const json::Boolean&>(level["isConfigurable"]).Value() ? "c" : "-";
        flags += static_cast<const json::Boolean&>(level["isCarveable"]).Value() ? "v" : "-";
        flags += static_cast<const json::Boolean&>(level["isSpanned"]).Value() ? "s" : "-";
        flags +=
            static_cast<const json::Boolean&>(level["isPhysicalDeviceCountEvenOnly"]).Value() ? "e" : "-";
        text += (text.empty() ? "" : " ") + compact(level["raidId"]) + ":" +
                static_cast<const json::String&>(level["raidLevel"]).Value() + ":" +
                static_cast<const json::String&>(level["type"]).Value().substr(0, 1) + ":" +
                compact(level["minDisks"]) + "-" + compact(level["maxDisks"]) + ":" + flags;
    }
    return text;
}

struct LevelCase {
    std::uint32_t supported;
    bool oddRaid1E;
    const char* expected;
};

TEST(ConfigRaidLevels, RowsFollowTheSupportedLevelBits)
{
    // Bits 0 to 7 each add the level whose limits are in the word of the same number, and bits 13,
    // 14 and 15 add ids 21, 23 and 22. Bits 9 and 12 work the other way round: setting them
    // removes ids 6 and 20, which is why the rows that want neither set both.
    const LevelCase cases[] = {
        // No bit: the two levels listed while their bit is clear, on the RAID 0 word.
        {0, false, "6:00:N:2-10:cvs- 20:0:T:1-10:c---"},
        // Every bit: RAID 00 and SSD-cache RAID 0 withheld, RAID 6 before 1E.
        {0xF2FF, false,
         "0:0:N:1-10:cv-- 2:1:N:2-20:cv-e 3:5:N:3-30:cv-- 4:6:N:5-50:cv-- 5:1E:N:4-40:-vse "
         "7:10:N:6-32:cvse 8:50:N:7-70:cvs- 9:60:N:8-80:cvs- 21:1:T:2-20:c--e 22:1E:T:4-40:---e "
         "23:5:T:3-30:c---"},
        // The odd-count bit lifts the even rule of both RAID 1E levels only.
        {(1u << 3) | (1u << 1) | (1u << 15) | (1u << 9) | (1u << 12), true,
         "2:1:N:2-20:cv-e 5:1E:N:4-40:-vs- 22:1E:T:4-40:----"},
        // Bits 8, 10 and 11 list nothing.
        {(1u << 8) | (1u << 10) | (1u << 11) | (1u << 9) | (1u << 12), false, ""},
    };
    for (const LevelCase& c : cases) {
        Record record = levelRecord(c.supported, c.oddRaid1E);
        json::Array levels;
        buildRaidLevels(drovex::ConstRecord(record.data(), record.size()), 0, levels);
        EXPECT_EQ(c.expected, levelsText(levels)) << std::hex << c.supported;
    }
}

TEST(ConfigRaidLevels, MemberOrderAndDisplayLevel)
{
    // Bits 9 and 12 are clear, so ids 6 and 20 are listed around RAID 50, which makes three levels
    // with RAID 50 at index 1. Comparing the whole text fixes the order of the members too.
    Record record = levelRecord(1u << 6);
    json::Array levels;
    buildRaidLevels(drovex::ConstRecord(record.data(), record.size()), 6, levels);
    ASSERT_EQ(3u, levels.Size());
    EXPECT_EQ(
        "{\"raidId\":8,\"raidLevel\":\"50\",\"displayRaidLevel\":\"50\",\"type\":\"NORMAL\",\"minDisks\":7,"
        "\"maxDisks\":70,\"isConfigurable\":true,\"isCarveable\":true,\"isSpanned\":true,"
        "\"isPhysicalDeviceCountEvenOnly\":false,\"physicalDeviceDistribution\":[{\"count\":6,"
        "\"possibleSpanCount\":[2]}]}",
        compact(levels[1]));
}

TEST(ConfigRaidLevels, DistributionsAreBoundByUsableDrivesAndMaximum)
{
    // RAID 00, 10 (maximum = drives per array 8), 50 and 60.
    Record record = levelRecord((1u << 5) | (1u << 6) | (1u << 7) | (1u << 12), false, 8);
    // With 16 usable drives RAID 00 stops at 10, the maximum in its word, and RAID 10 stops at 8,
    // the drives per array. With 5 usable drives the drives are the tighter bound, and RAID 10
    // keeps only 4.
    struct Case {
        std::uint16_t usable;
        const char* raid00;
        const char* raid10;
    } cases[] = {
        {0, "", ""},
        {1, "", ""},
        {16, "2,3,4,5,6,7,8,9,10", "4,6,8"},
        {5, "2,3,4,5", "4"},
    };
    for (const Case& c : cases) {
        json::Array levels;
        buildRaidLevels(drovex::ConstRecord(record.data(), record.size()), c.usable, levels);
        ASSERT_EQ(4u, levels.Size());
        // A level without the distribution member and one with an empty distribution both come out
        // as an empty string, so the cases do not tell them apart.
        auto counts = [](const json::Object& level) {
            if (level.Find("physicalDeviceDistribution") == level.end()) {
                return std::string();
            }
            std::string text;
            for (const json::UnknownElement& entry :
                 static_cast<const json::Array&>(level["physicalDeviceDistribution"])) {
                text += (text.empty() ? "" : ",") + compact(static_cast<const json::Object&>(entry)["count"]);
            }
            return text;
        };
        EXPECT_EQ(c.raid00, counts(levels[0])) << c.usable;
        EXPECT_EQ(c.raid10, counts(levels[1])) << c.usable;
    }
}

TEST(ConfigRaidLevels, OfferRecordsMinimaAndSscdLevels)
{
    // Bit 9 withholds RAID 00, while the clear bit 12 lets id 20 in. Ids 0 and 20 share the first
    // word and so the minimum 1; ids 3 and 23 share the third word and the minimum 3.
    Record record = levelRecord((1u << 0) | (1u << 2) | (1u << 13) | (1u << 14) | (1u << 9));
    json::Array levels;
    RaidLevelOffer offer = buildRaidLevels(drovex::ConstRecord(record.data(), record.size()), 0, levels);
    std::string minima;
    for (const auto& entry : offer.minimumDrives) {
        minima += std::to_string(entry.first) + "=" + std::to_string(entry.second) + " ";
    }
    EXPECT_EQ("0=1 3=3 20=1 21=2 23=3 ", minima);
    // Ids 0 and 3 are offered as well but must not appear in this list.
    EXPECT_EQ((std::vector<std::uint8_t>{20, 21, 23}), offer.sscdRaidIds);
}

} // namespace
