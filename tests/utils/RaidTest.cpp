/*
 * Checks how RAID level texts and firmware numbers turn into level codes, how a span collects
 * array ids, how capacity follows from level and drive count, and how two numbers are packed into
 * one and recovered. A Raid gets its code from the text constructor or from setRaidLevel, and the
 * tests read it back as a number and as display text. The tests share no state and can run in any
 * order. Most are tables of inputs and expected results, with the input added to the failure
 * message because the loop would not reveal which case failed.
 */
#include "utils/Raid.h"
#include "utils/Conversion.h"
#include "utils/MathHelper.h"
#include "utils/SpanHolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

TEST(RaidTest, LevelTextsAndCodes)
{
    struct Case {
        const char* text;
        unsigned int code;
        const char* shown;
    };
    // Texts match exactly: a lowercase letter, a prefix or an empty text gives code 0, so 0 alone
    // does not tell level 0 from an unrecognised text. Codes 17 and 18 both display as "1", so the
    // display text cannot be turned back into the code.
    for (const Case& c :
         {Case{"0", 0, "0"}, Case{"00", 0, "0"}, Case{"1", 1, "1"}, Case{"5", 5, "5"}, Case{"6", 6, "6"},
          Case{"10", 10, "10"}, Case{"1E", 17, "1"}, Case{"1E_RLQ)", 18, "1"}, Case{"1-EC", 23, "1-EC"},
          Case{"50", 50, "50"}, Case{"60", 60, "60"}, Case{"1E_RLQ0", 0, "0"}, Case{"RAID5", 0, "0"},
          Case{"1e", 0, "0"}, Case{"", 0, "0"}}) {
        const utils::Raid raid(c.text);
        EXPECT_EQ(c.code, raid.getRaidLevel()) << c.text;
        EXPECT_EQ(c.shown, raid.getRaidLevelStr()) << c.text;
        EXPECT_FALSE(raid.isSpan());
    }
}

// The qualifier counts only for primary 17 in these cases: 0 gives code 18 and 1 gives 17. With 2
// the call still returns true although the code stays as it was.
TEST(RaidTest, LevelFromFirmwarePrimaryAndQualifier)
{
    struct Case {
        unsigned int primary;
        unsigned int qualifier;
        unsigned int code;
        const char* shown;
    };
    // Each case starts from code 5; qualifier 2 of primary 17 keeps it.
    for (const Case& c :
         {Case{0, 3, 0, "0"}, Case{1, 0, 1, "1"}, Case{5, 9, 5, "5"}, Case{6, 0, 6, "6"},
          Case{17, 0, 18, "1"}, Case{17, 1, 17, "1"}, Case{17, 2, 5, "5"}, Case{23, 0, 23, "1-EC"}}) {
        utils::Raid raid("5");
        EXPECT_TRUE(
            raid.setRaidLevel(static_cast<std::uint8_t>(c.primary), static_cast<std::uint8_t>(c.qualifier)));
        EXPECT_EQ(c.code, raid.getRaidLevel()) << c.primary << "/" << c.qualifier;
        EXPECT_EQ(c.shown, raid.getRaidLevelStr());
    }
}

TEST(RaidTest, UnsupportedPrimaryLevelIsRefusedAndKeepsTheCode)
{
    // 10, 50 and 60 are valid as texts for the constructor but refused as firmware primaries.
    // Starting from 6, which is not among the refused values, shows that a refusal leaves the code
    // alone.
    for (unsigned int primary : {10u, 50u, 60u, 2u, 255u}) {
        utils::Raid raid("6");
        EXPECT_FALSE(raid.setRaidLevel(static_cast<std::uint8_t>(primary), 0)) << primary;
        EXPECT_EQ("Unsupported or invalid Raidlevel = " + std::to_string(primary),
                  utils::Raid::unsupportedText(static_cast<std::uint8_t>(primary)));
        EXPECT_EQ(6u, raid.getRaidLevel());
        EXPECT_FALSE(utils::Raid::supports(static_cast<std::uint8_t>(primary))) << primary;
    }
    for (unsigned int primary : {0u, 1u, 5u, 6u, 17u, 23u}) {
        EXPECT_TRUE(utils::Raid::supports(static_cast<std::uint8_t>(primary))) << primary;
    }
}

TEST(RaidTest, UnknownCodeShowsUnknown)
{
    utils::Raid raid("0");
    EXPECT_EQ("0", raid.getRaidLevelStr());
    // Only the text constructor and setRaidLevel set codes; 2 comes from neither table.
    utils::Raid unknown("2");
    EXPECT_EQ(0u, unknown.getRaidLevel());
}

TEST(SpanHolderTest, KeepsArraysInOrderAndAnswersTheSmallest)
{
    utils::SpanHolder span;
    EXPECT_EQ(0u, span.getArrayCount());
    // An empty span answers 0, the same as a span whose smallest array id is 0, so the count is
    // what tells them apart.
    EXPECT_EQ(0u, span.getDriveGroupId());
    for (std::uint16_t id : {7, 3, 5}) {
        span.addArrayRef(id);
    }
    EXPECT_EQ((std::vector<std::uint16_t>{7, 3, 5}), span.getArrayRefs());
    EXPECT_EQ(3u, span.getArrayCount());
    // The smallest id, 3, and not the first one added, 7.
    EXPECT_EQ(3u, span.getDriveGroupId());
    EXPECT_EQ("1", span.getRaidLevel());
}

TEST(RaidCapacityTest, SizeForRaidLevel)
{
    struct Case {
        unsigned int level;
        unsigned int drives;
        double expected;
    };
    // With 100 per drive, levels 5 and 50 give up one drive (4 drives leave 300) and 6 and 60 give
    // up two (8 leave 600). Level 18 yields half, and the unlisted level 99 yields the size of one
    // drive.
    for (const Case& c : {Case{0, 3, 300.0}, Case{23, 2, 200.0}, Case{5, 4, 300.0}, Case{50, 6, 500.0},
                          Case{6, 4, 200.0}, Case{60, 8, 600.0}, Case{17, 3, 100.0}, Case{18, 4, 200.0},
                          Case{1, 2, 100.0}, Case{10, 4, 100.0}, Case{99, 4, 100.0},
                          // Too few drives for the level give no capacity rather than a negative one.
                          Case{5, 0, 0.0}, Case{6, 1, 0.0}, Case{6, 2, 0.0}}) {
        EXPECT_DOUBLE_EQ(c.expected,
                         utils::Conversion::processSizeForRaidLevel(100.0, static_cast<std::uint8_t>(c.level),
                                                                    static_cast<std::uint16_t>(c.drives)))
            << c.level << "/" << c.drives;
    }
}

TEST(RaidCapacityTest, ArraySizeInBlocks)
{
    struct Case {
        unsigned int level;
        unsigned int drives;
        std::uint64_t expected;
    };
    // The answer for levels that the block calculation does not cover, here 10, 18 and 50. A
    // caller has to test for it before using the result as a size, whereas too few drives give a
    // plain 0.
    const std::uint64_t allOnes = UINT64_MAX;
    for (const Case& c :
         {Case{0, 3, 3000}, Case{1, 2, 1000}, Case{17, 3, 1000}, Case{5, 4, 3000}, Case{6, 4, 2000},
          Case{5, 0, 0}, Case{6, 1, 0}, Case{10, 4, allOnes}, Case{50, 6, allOnes}, Case{18, 4, allOnes}}) {
        EXPECT_EQ(c.expected,
                  utils::Conversion::calculateArraySizeInBlocks(1000, static_cast<std::uint16_t>(c.drives),
                                                                static_cast<std::uint8_t>(c.level)))
            << c.level << "/" << c.drives;
    }
}

TEST(MathHelperTest, FreeSpaceIdentifiersRoundTrip)
{
    struct Case {
        std::uint16_t array;
        std::uint16_t index;
        std::uint64_t id;
    };
    // The array number sits above ten bits of index: 3 * 1024 + 2 = 3074. Index 1023 is the
    // largest that fits, and the last case fills all 26 bits.
    for (const Case& c :
         {Case{3, 2, 3074}, Case{0, 0, 0}, Case{0, 1023, 1023}, Case{65535, 1023, 67108863}}) {
        EXPECT_EQ(c.id, utils::MathHelper::pairedFreeSpaceId(c.array, c.index));
        // A value that no case expects, so an output parameter left unwritten is noticed.
        std::uint16_t array = 0xBEEF;
        EXPECT_EQ(c.index, utils::MathHelper::unpairedFreeSpaceId(c.id, array));
        EXPECT_EQ(c.array, array);
    }
}

TEST(MathHelperTest, PairNumberAndItsInverse)
{
    EXPECT_EQ(1u, utils::MathHelper::pairNumber(0, 0));
    // The pair (a, b) becomes 2^a * 3^b, here 8 * 27 = 216; distinct pairs stay distinct only
    // while the product fits in 64 bits.
    EXPECT_EQ(8u * 27u, utils::MathHelper::pairNumber(3, 3));
    EXPECT_EQ(0u, utils::MathHelper::pairNumber(64, 1)); // 2^64 wraps to 0
    for (std::uint16_t a : {0, 1, 5, 20}) {
        for (std::uint16_t b : {1, 2, 5, 10, 20}) {
            // The largest product, 2^20 * 3^20, is about 3.7e15 and below 2^53, so a double still
            // holds it exactly.
            EXPECT_EQ(b, utils::MathHelper::unpairNumber(utils::MathHelper::pairNumber(a, b), a))
                << a << "," << b;
        }
    }
    // The ceiling: 2^2 * 10 gives the b of the next power of 3 above 10.
    EXPECT_EQ(3.0, utils::MathHelper::unpairNumber(40, 2));
}

} // namespace
