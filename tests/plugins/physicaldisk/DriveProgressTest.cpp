// The progress routines of the drive operations against a fixed clock:
// which entry and active bit each reads, the percentage, the elapsed and
// estimated times across minutes, hours and days, and the date-time texts.
#include "plugins/model/DriveProgress.h"

#include "controllerlib/records/PhysicalDrive.h"
#include "json/Elements.h"

#include <gtest/gtest.h>

#include <ctime>
#include <functional>
#include <vector>

namespace {

using namespace plugins::model;
using Bytes = std::vector<std::uint8_t>;

// 2024-03-09T07:05:12 plus the offset, as calendar fields.
std::tm fixedClock(long long offset)
{
    // A tm counts years from 1900 and months from 0, so 124 is 2024 and 2 is March.
    std::tm base{};
    base.tm_year = 124;
    base.tm_mon = 2;
    base.tm_mday = 9;
    base.tm_hour = 7;
    base.tm_min = 5;
    base.tm_sec = 12;
    // timegm reads the fields as UTC, so the expected texts do not depend on the time zone of the
    // machine. Going through seconds also carries over minutes, hours and days: an offset of -600
    // gives 6:55:12.
    const std::time_t at = timegm(&base) + static_cast<std::time_t>(offset);
    std::tm result{};
    gmtime_r(&at, &result);
    return result;
}

// Inside this unnamed namespace the name hides the C library's clock(), so the tests that pass
// `clock` have to stay within it.
const ProgressClock clock = fixedClock;

// A progress record with `active` and one block of (progress, elapsed).
Bytes progressRecord(std::uint32_t active, drovex::Field block, std::uint16_t done, std::uint16_t elapsed)
{
    // Everything but the one block stays zero. A routine that reads the wrong block therefore
    // finds no progress and writes nothing, which the tests notice.
    Bytes bytes(drovex::pdprogress::kSize, 0);
    drovex::MutableRecord r(bytes.data(), bytes.size());
    r.set(drovex::pdprogress::kActive, active);
    r.set(block.offset, 2, done);
    r.set(block.offset + 2, 2, elapsed);
    return bytes;
}

// The members of "elapsedTime" are strings and those of "estimatedTimeLeft" are unsigned numbers,
// hence this helper beside number().
std::string text(const json::Object& o, const char* name)
{
    return static_cast<const json::String&>(o[name]).Value();
}

std::uint64_t number(const json::Object& o, const char* name)
{
    return static_cast<const json::UInt64&>(o[name]).Value();
}

using Routine = void (*)(json::Object&, const drovex::ConstRecord&, bool, const ProgressClock&);

// Ties a routine to the active bit and the block it is expected to read; `name` just labels a
// failure.
struct RoutineCase {
    const char* name;
    Routine routine;
    std::uint32_t activeBit;
    drovex::Field block;
};

// Copyback shares the rebuild block and erase shares the clear block. The active bit is all that
// tells the two users of a block apart.
const std::vector<RoutineCase> routines = {
    {"rebuild", getPDRebuildProgress, drovex::kPdProgRebuild, drovex::pdprogress::kRebuild},
    {"patrol", getPDPatrolReadProgress, drovex::kPdProgPatrol, drovex::pdprogress::kPatrol},
    {"clear", getPDClearProgress, drovex::kPdProgClear, drovex::pdprogress::kClear},
    {"copyback", getPDCopybackProgress, drovex::kPdProgCopyback, drovex::pdprogress::kRebuild},
    {"erase", getPDEraseProgress, drovex::kPdProgErase, drovex::pdprogress::kClear},
};

TEST(DriveProgress, EachRoutineReadsItsActiveBitAndEntry)
{
    for (const RoutineCase& c : routines) {
        // Its own bit and entry: a percentage.
        Bytes own = progressRecord(c.activeBit, c.block, 32768, 600);
        json::Object filled;
        c.routine(filled, drovex::ConstRecord(own.data(), own.size()), false, clock);
        EXPECT_TRUE(filled.Find("percentage") != filled.end()) << c.name;
        // Every other bit set, its entry full: nothing.
        Bytes others = progressRecord(0x1F & ~c.activeBit, c.block, 32768, 600);
        // The block holds the same values as in the first step, so an empty result can come only
        // from the missing active bit.
        json::Object untouched;
        c.routine(untouched, drovex::ConstRecord(others.data(), others.size()), false, clock);
        EXPECT_TRUE(untouched.Empty()) << c.name;
        // Its bit with 0 progress: nothing.
        Bytes zero = progressRecord(c.activeBit, c.block, 0, 600);
        // The 600 elapsed seconds are still there, so this shows that times are not written either
        // while the progress is 0.
        json::Object none;
        c.routine(none, drovex::ConstRecord(zero.data(), zero.size()), false, clock);
        EXPECT_TRUE(none.Empty()) << c.name;
    }
}

TEST(DriveProgress, HalfDoneAfterTenMinutesWithoutPointInTimeProgress)
{
    Bytes record = progressRecord(drovex::kPdProgRebuild, drovex::pdprogress::kRebuild, 32768, 600);
    json::Object progress;
    getPDRebuildProgress(progress, drovex::ConstRecord(record.data(), record.size()), false, clock);
    std::vector<std::string> names;
    for (const auto& m : progress) {
        names.push_back(m.name);
    }
    EXPECT_EQ((std::vector<std::string>{"startDateTime", "elapsedTime", "percentage", "estimatedTimeLeft",
                                        "estimatedEndDateTime"}),
              names);
    // 7:05:12 less the 600 elapsed seconds. The date-time texts have no leading zeros.
    EXPECT_EQ("2024-3-9T6:55:12", text(progress, "startDateTime"));
    const json::Object& elapsed = progress["elapsedTime"];
    EXPECT_EQ("0", text(elapsed, "day"));
    EXPECT_EQ("0", text(elapsed, "hour"));
    EXPECT_EQ("10", text(elapsed, "minute"));
    EXPECT_EQ("0", text(elapsed, "second"));
    const json::Object& percentage = progress["percentage"];
    // 32768 x 100 / 65535 is about 50.00076295; the expected figure is that value rounded to
    // single precision.
    EXPECT_DOUBLE_EQ(50.000762939453125, static_cast<const json::Number&>(percentage["value"]).Value());
    EXPECT_EQ("%", text(percentage, "unit"));
    // 599 seconds left: minute 9, second 59.
    const json::Object& left = progress["estimatedTimeLeft"];
    // 600 x (100 - 50.00076) / 50.00076 is about 599.98, and the fraction is dropped.
    EXPECT_EQ(0u, number(left, "hour"));
    EXPECT_EQ(9u, number(left, "minute"));
    EXPECT_EQ(59u, number(left, "second"));
    EXPECT_EQ("2024-3-9T7:15:11", text(progress, "estimatedEndDateTime"));
}

TEST(DriveProgress, PointInTimeProgressHasNoStartAndMultipliesTheLastPercent)
{
    Bytes record = progressRecord(drovex::kPdProgClear, drovex::pdprogress::kClear, 32768, 600);
    json::Object progress;
    getPDClearProgress(progress, drovex::ConstRecord(record.data(), record.size()), true, clock);
    EXPECT_TRUE(progress.Find("startDateTime") == progress.end());
    EXPECT_TRUE(progress.Find("elapsedTime") == progress.end());
    // 29,999 seconds: 8 h 19 min 59 s.
    const json::Object& left = progress["estimatedTimeLeft"];
    // Here the 600 seconds count as the time for the last percent: 600 x 49.99924 is about
    // 29,999.5, cut to 29,999. The same record without point-in-time progress would leave 599
    // seconds.
    EXPECT_EQ(8u, number(left, "hour"));
    EXPECT_EQ(19u, number(left, "minute"));
    EXPECT_EQ(59u, number(left, "second"));
    EXPECT_EQ("2024-3-9T15:25:11", text(progress, "estimatedEndDateTime"));
}

TEST(DriveProgress, TimesBreakDownIntoDaysHoursMinutesAndSeconds)
{
    struct Case {
        std::uint32_t seconds;
        std::uint64_t day, hour, minute, second;
    };
    // The values sit on both sides of a minute and an hour, then go past a day and past 16 bits.
    // 200,000 is 2 days (172,800), 7 hours (25,200), 33 minutes (1,980) and 20 seconds.
    const std::vector<Case> cases = {
        {59, 0, 0, 0, 59},      {60, 0, 0, 1, 0},       {3599, 0, 0, 59, 59},
        {3600, 0, 1, 0, 0},     {86399, 0, 23, 59, 59}, {90000, 1, 1, 0, 0},
        {200000, 2, 7, 33, 20}, {65536, 0, 18, 12, 16}, {400000, 4, 15, 6, 40},
    };
    for (const Case& c : cases) {
        json::Object left;
        getProgressEstimatedTime(left, c.seconds, clock);
        const json::Object& t = left["estimatedTimeLeft"];
        EXPECT_EQ(0u, number(t, "year")) << c.seconds;
        EXPECT_EQ(0u, number(t, "month")) << c.seconds;
        EXPECT_EQ(c.day, number(t, "day")) << c.seconds;
        EXPECT_EQ(c.hour, number(t, "hour")) << c.seconds;
        EXPECT_EQ(c.minute, number(t, "minute")) << c.seconds;
        EXPECT_EQ(c.second, number(t, "second")) << c.seconds;
        // The record keeps elapsed time in 16 bits, so larger values make sense as estimates only.
        // The four cases that get here are all under a day, which makes the expected day "0".
        if (c.seconds <= 65535) {
            json::Object started;
            getProgressStartTime(started, c.seconds, clock);
            const json::Object& e = started["elapsedTime"];
            EXPECT_EQ(std::to_string(c.day), text(e, "day")) << c.seconds;
            EXPECT_EQ(std::to_string(c.hour), text(e, "hour")) << c.seconds;
            EXPECT_EQ(std::to_string(c.second), text(e, "second")) << c.seconds;
        }
    }
    // An estimate beyond 16 bits is handed on whole: 90,000 s ends a day and an hour later.
    json::Object later;
    // Cut to 16 bits, 90,000 would become 24,464 seconds and end the same day at 13:52:56.
    getProgressEstimatedTime(later, 90000, clock);
    EXPECT_EQ("2024-3-10T8:5:12", text(later, "estimatedEndDateTime"));
}

TEST(DriveProgress, LongRunsKeepTheirWholeEstimate)
{
    // 1% after 65,535 s without point-in-time progress: 99 x 65,535 s left, over 16 bits.
    Bytes record = progressRecord(drovex::kPdProgPatrol, drovex::pdprogress::kPatrol, 655, 65535);
    json::Object progress;
    getPDPatrolReadProgress(progress, drovex::ConstRecord(record.data(), record.size()), false, clock);
    const json::Object& left = progress["estimatedTimeLeft"];
    // 99 x 65,535 seconds is about 75 days, whereas a value cut to 16 bits would stay below one
    // day. The days are not turned into months, so the bound can be checked on "day" alone.
    EXPECT_GT(number(left, "day"), 70u);
}

TEST(DriveProgress, ZeroSecondsWriteNoTimes)
{
    Bytes record = progressRecord(drovex::kPdProgRebuild, drovex::pdprogress::kRebuild, 32768, 0);
    json::Object progress;
    getPDRebuildProgress(progress, drovex::ConstRecord(record.data(), record.size()), false, clock);
    // With no elapsed time there is nothing to work out a start or an estimate from, so the
    // percentage stands alone. The exact size rules out any time member without naming them.
    ASSERT_EQ(1u, progress.Size());
    EXPECT_TRUE(progress.Find("percentage") != progress.end());
}

} // namespace
