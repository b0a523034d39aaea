/*
 * Pins down the arithmetic of the size conversions: which unit is chosen, whether the value is
 * rounded, cut or refused, and what happens to the outputs on bad input. Each test runs a table of
 * rows through one or more static functions that write to reference parameters. Outputs are often
 * preset to a value that no successful row yields, so an untouched output can be told from a
 * written one. Units step by 1024, and a block is 512 bytes unless a size is given.
 */
#include "utils/Conversion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace {

using utils::Conversion;

TEST(SizeConversionTest, RoundingHalvesAwayFromZero)
{
    struct Case {
        double value;
        double expected;
    };
    // Halves move away from zero on both sides, so 2.5 gives 3 and -2.5 gives -3; rounding to even
    // would give 2 and -2.
    for (const Case& c :
         {Case{0.5, 1}, Case{-0.5, -1}, Case{0.49999, 0}, Case{2.5, 3}, Case{-2.5, -3}, Case{7, 7}}) {
        EXPECT_EQ(c.expected, Conversion::round(c.value)) << c.value;
    }
    // The second argument is the number of decimals kept. 1.4305114746 is 1430.5 thousandths,
    // which rounds to 1431; 1.9996 carries over into the whole part; -1.235 goes away from zero to
    // -1.24.
    EXPECT_DOUBLE_EQ(1.431, Conversion::my_round(1.4305114746, 3));
    EXPECT_DOUBLE_EQ(2.0, Conversion::my_round(1.9996, 3));
    EXPECT_DOUBLE_EQ(-1.24, Conversion::my_round(-1.235, 2));
}

TEST(SizeConversionTest, BlocksToSuitableUnits)
{
    struct Case {
        std::uint64_t blocks;
        double value;
        const char* unit;
    };
    // The value is rounded to three decimals: 3000000 blocks are 1536000000 bytes, or 1.4305 GB,
    // shown as 1.431. The last row is 2^55 - 1 blocks, just under 2^64 bytes, and rounds to 16 EB;
    // the byte count must not overflow on the way.
    for (const Case& c :
         {Case{0, 0, "B"}, Case{1, 512, "B"}, Case{2, 1, "KB"}, Case{3, 1.5, "KB"}, Case{2097152, 1, "GB"},
          Case{3000000, 1.431, "GB"}, Case{2147483648ull, 1, "TB"}, Case{UINT64_MAX / 512, 16, "EB"}}) {
        double value = -1;
        std::string unit;
        Conversion::convertSizeInBlocksToSuitableUnits(c.blocks, value, unit);
        EXPECT_DOUBLE_EQ(c.value, value) << c.blocks;
        EXPECT_EQ(c.unit, unit) << c.blocks;
    }
}

TEST(SizeConversionTest, BlocksOfAGivenSizeToSuitableUnitsUnrounded)
{
    struct Case {
        std::uint64_t blocks;
        std::uint32_t blockSize;
        double value;
        const char* unit;
    };
    // A block size of 0 stands for 512, so two such blocks make 1 KB. Unlike the function above,
    // this one keeps the full fraction, which is why the 3000000 row expects the quotient itself.
    for (const Case& c :
         {Case{262144, 4096, 1, "GB"}, Case{2, 0, 1, "KB"}, Case{2, 512, 1, "KB"},
          Case{3000000, 512, 3000000.0 * 512 / (1024.0 * 1024 * 1024), "GB"}, Case{3, 4096, 12, "KB"}}) {
        double value = -1;
        std::string unit;
        Conversion::convertSizeInBlocksToSuitableUnitsUsingBlocks(c.blocks, value, unit, c.blockSize);
        EXPECT_DOUBLE_EQ(c.value, value) << c.blocks << "x" << c.blockSize;
        EXPECT_EQ(c.unit, unit);
    }
}

TEST(SizeConversionTest, WholeNumberUnitConversions)
{
    struct Display {
        std::uint64_t blocks;
        std::uint64_t value;
        const char* unit;
    };
    // Whole units are cut, not rounded: 4194303 blocks are one block short of 2 GB and still show
    // 1, while 4194304 show 2.
    for (const Display& c : {Display{0, 0, "B"}, Display{3, 1, "KB"}, Display{3000000, 1, "GB"},
                             Display{4194303, 1, "GB"}, Display{4194304, 2, "GB"}}) {
        std::uint64_t value = 99;
        std::string unit;
        Conversion::convertSizeInBlocksToDisplayUnits(c.blocks, value, unit);
        EXPECT_EQ(c.value, value) << c.blocks;
        EXPECT_EQ(c.unit, unit) << c.blocks;
    }

    // Shared by the three loops below. The first field holds bytes in the first two, but kilobytes
    // in the stripe size loop.
    struct Bytes {
        std::uint32_t bytes;
        std::uint16_t value;
        const char* unit;
    };
    // 4294967295 bytes are one short of 4 GB and give 3, cut like the block counts above.
    for (const Bytes& c : {Bytes{1023, 1023, "B"}, Bytes{1024, 1, "KB"}, Bytes{4294967295u, 3, "GB"},
                           Bytes{1048576, 1, "MB"}}) {
        std::uint16_t value = 0;
        std::string unit;
        Conversion::convertSizeFromBytes(c.bytes, value, unit);
        EXPECT_EQ(c.value, value) << c.bytes;
        EXPECT_EQ(c.unit, unit) << c.bytes;
    }
    for (const Bytes& c : {Bytes{512, 512, "B"}, Bytes{2048, 2, "KB"}, Bytes{65535, 63, "KB"}}) {
        std::uint16_t value = 0;
        std::string unit;
        // The cast picks the overload that takes a 16-bit count; without it the 32-bit one would
        // be tested again. 65535 bytes are just under 64 KB and give 63.
        Conversion::convertSizeFromBytes(static_cast<std::uint16_t>(c.bytes), value, unit);
        EXPECT_EQ(c.value, value) << c.bytes;
        EXPECT_EQ(c.unit, unit) << c.bytes;
    }
    // The input is already in kilobytes, so 64 stays 64 KB and 1536 becomes 1 MB with the half cut
    // off. Zero keeps the unit KB.
    for (const Bytes& c :
         {Bytes{64, 64, "KB"}, Bytes{1024, 1, "MB"}, Bytes{1536, 1, "MB"}, Bytes{0, 0, "KB"}}) {
        std::uint16_t value = 0;
        std::string unit;
        Conversion::convertStripeSize(static_cast<std::uint16_t>(c.bytes), value, unit);
        EXPECT_EQ(c.value, value) << c.bytes;
        EXPECT_EQ(c.unit, unit) << c.bytes;
    }
}

TEST(SizeConversionTest, MegabytesToLargerUnitsStopAtZettabytes)
{
    struct Case {
        double megabytes;
        double value;
        const char* unit;
    };
    const double k = 1024;
    // From MB, five steps of 1024 reach ZB, the last unit. A sixth step has no unit to move to, so
    // the value grows to 1024 ZB instead.
    for (const Case& c : {Case{1536, 1.5, "GB"}, Case{1023, 1023, "MB"}, Case{k * k, 1, "TB"},
                          Case{k * k * k * k * k, 1, "ZB"}, Case{k * k * k * k * k * k, k, "ZB"}}) {
        double value = -1;
        std::string unit;
        Conversion::convertSizeFromMB(c.megabytes, value, unit);
        EXPECT_DOUBLE_EQ(c.value, value) << c.megabytes;
        EXPECT_EQ(c.unit, unit) << c.megabytes;
    }
}

TEST(SizeConversionTest, SizeInMegabytes)
{
    struct Case {
        double value;
        const char* unit;
        double expected;
    };
    // No converted row is negative, so finding -7 afterwards means the output was left alone.
    const double unchanged = -7;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The fraction is dropped before scaling up, so 1.9 GB counts as 1 GB and gives 1024. Scaling
    // down cuts as well: 1536 KB give 1. The largest value taken is 4294967295; one more, a
    // negative number, NaN or a unit in lower case leaves the output unchanged.
    for (const Case& c : {Case{1.9, "GB", 1024}, Case{3, "EB", 3 * std::ldexp(1.0, 40)}, Case{1536, "KB", 1},
                          Case{3145728, "B", 3}, Case{7.8, "MB", 7}, Case{2, "ZB", std::ldexp(1.0, 51)},
                          Case{4294967295.0, "ZB", 4294967295.0 * std::ldexp(1.0, 50)},
                          Case{1, "gb", unchanged}, Case{1, "XB", unchanged}, Case{-1, "GB", unchanged},
                          Case{nan, "GB", unchanged}, Case{4294967296.0, "MB", unchanged}}) {
        double megabytes = unchanged;
        Conversion::convertSizeInMB(c.value, c.unit, megabytes);
        EXPECT_DOUBLE_EQ(c.expected, megabytes) << c.value << " " << c.unit;
    }
}

TEST(SizeConversionTest, SizeToBlocks)
{
    struct Case {
        double size;
        const char* unit;
        std::uint16_t blockSize;
        std::uint64_t expected;
    };
    // A preset count that no convertible row produces. Zero would not do, because 0 GB is a valid
    // size of 0 blocks.
    const std::uint64_t unchanged = 4242;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // A GB holds 2097152 blocks of 512 bytes, so 1.5 GB are 3145728 blocks, or 393216 of 4096
    // bytes. The rows that add a fraction divided by 2097152 lie that fraction of a block above 1
    // GB. 6 KB would be one and a half blocks of 4096 and is refused, not cut.
    for (const Case& c :
         {Case{1.5, "GB", 512, 3145728}, Case{1.5, "GB", 0, 3145728}, Case{1.5, "GB", 4096, 393216},
          Case{10, "KB", 512, 20}, Case{3, "MB", 512, 6144}, Case{1, "TB", 512, 2147483648ull},
          Case{1, "PB", 4096, 274877906944ull}, Case{8, "KB", 4096, 2}, Case{1.25, "GB", 4096, 327680},
          Case{0, "GB", 512, 0},
          // A size is a whole number of blocks or none: never cut to one.
          Case{1.9, "KB", 512, unchanged}, Case{1.9999, "GB", 512, unchanged},
          Case{10.9999, "GB", 512, unchanged}, Case{6, "KB", 4096, unchanged},
          Case{1 + 0.25 / 2097152, "GB", 512, unchanged}, Case{1 + 0.5 / 2097152, "GB", 512, unchanged},
          Case{1 + 0.9999 / 2097152, "GB", 512, unchanged},
          // Far below a block is no size, never 0 (the largest a space gives).
          Case{1e-300, "GB", 512, unchanged}, Case{5e-324, "GB", 512, unchanged},
          Case{5e-324, "KB", 4096, unchanged},
          // Unknown units, "B" included, leave the count.
          Case{1, "B", 512, unchanged}, Case{1, "EB", 512, unchanged}, Case{1, "gb", 512, unchanged},
          // Block sizes below 1 KB other than 512 would divide by zero.
          Case{1, "GB", 1, unchanged}, Case{1, "GB", 520, unchanged}, Case{1, "GB", 1023, unchanged},
          // Sizes from request bodies that no 64-bit count holds.
          Case{-1, "GB", 512, unchanged}, Case{nan, "GB", 512, unchanged}, Case{inf, "KB", 512, unchanged},
          Case{1e10, "PB", 512, unchanged}}) {
        std::uint64_t blocks = unchanged;
        Conversion::convertSizeToBlocks(blocks, c.size, c.unit, c.blockSize);
        EXPECT_EQ(c.expected, blocks) << c.size << " " << c.unit << " / " << c.blockSize;
    }
}

TEST(SizeConversionTest, WholeStepsOrNone)
{
    struct Case {
        double value;
        double stepsPerUnit;
        double maximum;
        bool taken;
        std::uint64_t steps;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double week = 604800;
    // The value times the steps per unit must be a whole number no greater than the maximum, which
    // is itself allowed: 4.25 weeks are 2570400 seconds. A small tolerance is needed for decimals
    // such as 1.1 times 10, yet a quarter step over must fail. 5e-324 times 0.5 underflows to 0,
    // so a check of the product alone would wrongly accept it.
    for (const Case& c :
         {Case{4, week, 4294967295.0, true, 2419200}, Case{4.25, week, 4294967295.0, true, 2570400},
          Case{0, week, 4294967295.0, true, 0}, Case{4294967295.0, 1, 4294967295.0, true, 4294967295u},
          // A decimal that binary holds not exactly: 0.0003125 weeks are 189 s.
          Case{0.0003125, week, 4294967295.0, true, 189}, Case{1.1, 10, 4294967295.0, true, 11},
          // A quarter, a half and nearly all of a step past a whole count.
          Case{4 + 0.25 / week, week, 4294967295.0, false, 0},
          Case{4 + 0.5 / week, week, 4294967295.0, false, 0},
          Case{4 + 0.9999 / week, week, 4294967295.0, false, 0}, Case{0.000001, week, 4294967295.0, false, 0},
          // Above 0 but far below a step, never 0.
          Case{5e-324, week, 4294967295.0, false, 0}, Case{1e-300, week, 4294967295.0, false, 0},
          Case{5e-324, 0.5, 4294967295.0, false, 0},
          // Outside the field.
          Case{4294967296.0, 1, 4294967295.0, false, 0}, Case{-1, week, 4294967295.0, false, 0},
          Case{-0.0000000001, 1, 4294967295.0, false, 0}, Case{nan, 1, 4294967295.0, false, 0},
          Case{1e300, week, 4294967295.0, false, 0}}) {
        std::uint64_t steps = 0;
        // The return value is what separates a valid 0 from a refusal, since the steps are 0 in
        // both cases.
        EXPECT_EQ(c.taken, Conversion::toWholeSteps(c.value, c.stepsPerUnit, c.maximum, steps)) << c.value;
        EXPECT_EQ(c.steps, steps) << c.value;
    }
}

TEST(SizeConversionTest, SizeToKilobytes)
{
    struct Case {
        std::uint16_t value;
        const char* unit;
        std::uint32_t expected;
        const char* unitAfter;
    };
    // The unit is trimmed and upper-cased even when it is unknown: " xb" comes back as "XB" while
    // the result keeps its 99. Bytes turn into KB only from 1024 up; 512 bytes stay 512 with the
    // unit "B", so callers must read the unit together with the number.
    for (const Case& c : {Case{64, " mb ", 65536, "KB"}, Case{1, "MB", 1024, "KB"},
                          Case{2, "GB", 2097152, "KB"}, Case{0, "TB", 0, "KB"}, Case{7, "kb", 7, "KB"},
                          Case{2048, "B", 2, "KB"}, Case{512, "b", 512, "B"}, Case{5, " xb", 99, "XB"}}) {
        std::uint32_t result = 99;
        // A fresh string for each row, because the function rewrites the unit it is given.
        std::string unit = c.unit;
        Conversion::convertSizeToKB(c.value, result, unit);
        EXPECT_EQ(c.expected, result) << c.value << "'" << c.unit << "'";
        EXPECT_EQ(c.unitAfter, unit) << c.value << "'" << c.unit << "'";
    }
}

} // namespace
