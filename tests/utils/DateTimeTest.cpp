/*
 * Checks durations, UTC instants, the reading of ISO texts, and controller times, which count
 * seconds from a base near the start of 2000 and are shown as local calendar time. Tests that
 * depend on the zone set TZ through a ZoneGuard, since the C time functions read one zone for the
 * whole process; the guard must outlive the calls it is meant for. The controller tests obtain the
 * base with getY2kTime and check that seconds counted from it come back as the expected wall clock
 * time.
 */
#include "utils/DateTime.h"
#include "support/ZoneGuard.h"
#include "utils/Conversion.h"
#include "utils/Duration.h"

#include <gtest/gtest.h>

#include <boost/date_time/posix_time/posix_time.hpp>

#include <cstdlib>
#include <ctime>
#include <stdexcept>
#include <string>

namespace {

using testsupport::ZoneGuard;

// Central European rules written out, so no zone database is needed.
const char* const kZoneWithDst = "CET-1CEST,M3.5.0,M10.5.0/3";
// POSIX counts offsets west of UTC as positive, so -05:30 is a zone 5 h 30 min, or 19800 s, east
// of it.
const char* const kZoneWithoutDst = "IST-05:30";

// Turns a calendar time of the current TZ into seconds since 1970, so call it while the wanted
// ZoneGuard is alive.
std::time_t localTime(int year, int month, int day, int hour, int minute, int second)
{
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    // -1 lets mktime decide from the zone rules whether daylight saving applies; 0 would put
    // summer times one hour off.
    t.tm_isdst = -1;
    return std::mktime(&t);
}

// Negative values are cut toward zero as well: -1500 ms reads as -1 s, not -2, and appears as the
// largest unsigned 64-bit number.
TEST(DurationTest, ReadsWholeUnitsTowardZero)
{
    // 2,345,678 microseconds give 2345 ms, where rounding would give 2346.
    const utils::Duration d(boost::posix_time::microseconds(2'345'678));
    EXPECT_EQ(2u, d.get_in_seconds());
    EXPECT_EQ(2345u, d.get_in_milliseconds());
    EXPECT_EQ(2'345'678u, d.get_in_microseconds());
    EXPECT_EQ(0u, utils::Duration().get_in_microseconds());

    utils::Duration sum = d + d;
    EXPECT_EQ(4'691'356u, sum.get_in_microseconds());
    sum += utils::Duration(boost::posix_time::seconds(-4));
    // 4,691,356 minus 4,000,000 leaves 691,356.
    EXPECT_EQ(691'356u, sum.get_in_microseconds());
    // Negative seconds are a signed 32-bit value widened.
    EXPECT_EQ(static_cast<std::uint64_t>(-1),
              utils::Duration(boost::posix_time::milliseconds(-1500)).get_in_seconds());
}

TEST(DateTimeTest, TextsOfAnInstant)
{
    // to_string drops the .042, while the fractional form always writes six digits in these tests.
    const utils::DateTime t("2015-Mar-07 09:05:03.042 UTC");
    EXPECT_EQ("2015-Mar-07 09:05:03 UTC", t.to_string());
    EXPECT_EQ("2015-Mar-07 09:05:03 UTC", static_cast<std::string>(t));
    EXPECT_EQ("2015-Mar-07 09:05:03.042000 UTC", t.to_string_fractional_seconds());
    const std::tm parts = utils::DateTime::to_tm(t);
    // A tm counts years from 1900 and months from 0, so 2015 is 115 and March is 2.
    EXPECT_EQ(115, parts.tm_year);
    EXPECT_EQ(2, parts.tm_mon);
    EXPECT_EQ(7, parts.tm_mday);
    EXPECT_EQ(9, parts.tm_hour);
}

TEST(DateTimeTest, ParsesTheWrittenFormWithOrWithoutAZone)
{
    struct Case {
        const char* text;
        const char* utc;
    };
    // A text without a zone is taken as UTC. In this form -05 means west of UTC, opposite to the
    // sign in TZ, so 09:05 becomes 14:05 UTC.
    for (const Case& c : {Case{"2015-Mar-07 09:05:03 UTC", "2015-Mar-07 09:05:03.000000 UTC"},
                          Case{"2015-Mar-07 09:05:03", "2015-Mar-07 09:05:03.000000 UTC"},
                          Case{"2015-Mar-07 09:05:03.5 UTC", "2015-Mar-07 09:05:03.500000 UTC"},
                          Case{"2015-Mar-07 09:05:03 EST-05", "2015-Mar-07 14:05:03.000000 UTC"}}) {
        EXPECT_EQ(c.utc, utils::DateTime(c.text).to_string_fractional_seconds()) << c.text;
    }
}

TEST(DateTimeTest, TextWrittenByToStringReadsBackToTheSecond)
{
    const utils::DateTime now;
    const utils::DateTime copy(now.to_string());
    const utils::DateTime truncated(now.to_string()); // a second parse is the same instant
    EXPECT_FALSE(copy > truncated);
    EXPECT_FALSE(truncated > copy);
    EXPECT_EQ(now.to_string(), copy.to_string());
    // get_diff is the argument minus the object, here the fraction of a second that to_string
    // dropped. The other way round it could be negative and read as a huge unsigned value.
    EXPECT_EQ(0u, copy.get_diff(now).get_in_seconds());
    EXPECT_LT(copy.get_diff(now).get_in_microseconds(), 1'000'000u);
}

TEST(DateTimeTest, UnparsableTextKeepsTheCurrentTime)
{
    for (const char* text : {"", "yesterday", "2015-Xyz-07 09:05:03 UTC", "2015-03-07T09:05:03"}) {
        // Clock readings on both sides enclose the parsed value, which shows that it holds the
        // current time and not a fixed fallback. The ISO form with a T is among the texts this
        // constructor does not read.
        const utils::DateTime before;
        const utils::DateTime parsed{std::string(text)};
        const utils::DateTime after;
        EXPECT_FALSE(before > parsed) << text;
        EXPECT_FALSE(parsed > after) << text;
    }
}

TEST(DateTimeTest, ArithmeticAndDifferences)
{
    const utils::DateTime t("2015-Mar-07 09:05:03 UTC");
    EXPECT_EQ(0u, t.get_diff(t).get_in_microseconds());
    // The number added is in seconds: 09:05:03 plus 90 is 09:06:33.
    const utils::DateTime later = t + 90;
    EXPECT_EQ("2015-Mar-07 09:06:33 UTC", later.to_string());
    EXPECT_TRUE(later > t);
    EXPECT_FALSE(t > later);
    EXPECT_EQ(90u, t.get_diff(later).get_in_seconds());
    // The count is returned unsigned, so a negative difference has to be cast back to a signed
    // type before it is compared.
    EXPECT_EQ(-90'000'000, static_cast<std::int64_t>(later.get_diff(t).get_in_microseconds()));
    utils::DateTime moved = t;
    moved += 86400;
    EXPECT_EQ("2015-Mar-08 09:05:03 UTC", moved.to_string());
    // Starts at an old date so that the check fails unless get_current_time overwrites it.
    utils::DateTime now("2000-Jan-01 00:00:00 UTC");
    utils::DateTime::get_current_time(now);
    EXPECT_TRUE(now > t);
}

TEST(DateTimeTest, FromIsoStringIgnoresCaseAndTheZuluSuffix)
{
    // The fraction .250 is accepted, but a tm has no field for it, so the second stays 3.
    for (const char* text : {"2015-03-07T09:05:03Z", "2015-03-07t09:05:03z", "2015-03-07T09:05:03",
                             "2015-03-07T09:05:03.250Z"}) {
        std::tm t{};
        utils::DateTime::fromIsoString(text, t);
        std::tm checked{};
        EXPECT_TRUE(utils::DateTime::readIsoString(text, checked)) << text;
        // Both readers have to fill in the same fields; they differ in how they report a failure.
        for (const std::tm& read : {t, checked}) {
            EXPECT_EQ(115, read.tm_year) << text;
            EXPECT_EQ(2, read.tm_mon) << text;
            EXPECT_EQ(7, read.tm_mday) << text;
            EXPECT_EQ(9, read.tm_hour) << text;
            EXPECT_EQ(5, read.tm_min) << text;
            EXPECT_EQ(3, read.tm_sec) << text;
        }
    }
}

TEST(DateTimeTest, FromIsoStringRejectsInvalidDatesAndTimes)
{
    // Besides values out of range, a blank in place of the T is refused, and so is 29 February in
    // 2015, which is no leap year.
    for (const char* text : {"2015-13-07T09:05:03Z", "2015-03-32T09:05:03", "2015-03-07 09:05:03", "",
                             "2015-03-07T25:00:00", "2015-02-29T00:00:00"}) {
        std::tm t{};
        EXPECT_THROW(utils::DateTime::fromIsoString(text, t), std::exception) << text;
        // The checked read answers false and leaves what it was given as it was.
        std::tm kept{};
        // 99 is a marker that none of the texts would produce, so finding it again shows that the
        // failed read did not write the year.
        kept.tm_year = 99;
        EXPECT_FALSE(utils::DateTime::readIsoString(text, kept)) << text;
        EXPECT_EQ(99, kept.tm_year) << text;
    }
}

TEST(ControllerTimeTest, ZoneWithoutDaylightSavingStartsAtLocalMidnight)
{
    struct Zone {
        const char* name;
        std::int64_t offsetEast;
    };
    // The offsets are seconds east of UTC: MST7 lies 7 hours west, which is -25200.
    for (const Zone& z : {Zone{kZoneWithoutDst, 19800}, Zone{"UTC0", 0}, Zone{"MST7", -25200}}) {
        ZoneGuard zone(z.name);
        std::int64_t base = 0;
        utils::DateTime::getY2kTime(base);
        // 946684800 is 2000-01-01 00:00 UTC. Midnight comes earlier further east, so the offset is
        // subtracted: 946684800 - 19800 = 946665000 for the first zone.
        EXPECT_EQ(946684800 - z.offsetEast, base) << z.name;
        struct Case {
            std::int64_t seconds;
            const char* text;
        };
        // The fields carry no leading zeros, unlike the ISO texts above. 86400 + 3661 is one day,
        // one hour, one minute and one second, hence 2000-1-2T1:1:1.
        for (const Case& c : {Case{0, "2000-1-1T0:0:0"}, Case{59, "2000-1-1T0:0:59"},
                              Case{86400 + 3661, "2000-1-2T1:1:1"}, Case{479034303, "2015-3-7T9:5:3"}}) {
            EXPECT_EQ(c.text, utils::DateTime::getRFC3339Time(c.seconds)) << z.name << " " << c.seconds;
        }
    }
}

TEST(ControllerTimeTest, ZoneWithDaylightSavingBaseIsOneHourEarlierAndRoundTripsLocalTimes)
{
    ZoneGuard zone(kZoneWithDst);
    std::int64_t base = 0;
    utils::DateTime::getY2kTime(base);
    // In a zone with daylight saving the base is 23:00 local time on 31 December 1999, not
    // midnight, so code that writes seconds must subtract this same base.
    EXPECT_EQ(localTime(2000, 1, 1, 0, 0, 0) - 3600, base);
    // A schedule written as local time minus the base reads back as that local time.
    struct Case {
        int month, day, hour;
        const char* text;
    };
    // Winter, summer and the day the clock goes back. 01:30 on 25 October 2015 comes before the
    // change at 03:00, so it is still summer time and occurs once.
    for (const Case& c : {Case{1, 15, 10, "2015-1-15T10:30:0"}, Case{7, 1, 12, "2015-7-1T12:30:0"},
                          Case{10, 25, 1, "2015-10-25T1:30:0"}}) {
        const std::int64_t seconds = localTime(2015, c.month, c.day, c.hour, 30, 0) - base;
        EXPECT_EQ(c.text, utils::DateTime::getRFC3339Time(seconds));
        // Adding the base again gives the instant that localTime returned, so the hour has to
        // match.
        const std::tm* local = utils::DateTime::getDstAdjustedLocalTime(base + seconds);
        ASSERT_NE(nullptr, local);
        EXPECT_EQ(c.hour, local->tm_hour);
    }
}

TEST(ControllerTimeTest, RtcShowsPlainSecondsSince2000AsWallClockTime)
{
    struct Case {
        const char* zone;
        std::uint32_t seconds;
        int year, month, day, hour, minute;
    };
    // 2015-07-01 12:00 and 2015-01-15 12:00 counted without daylight saving.
    const std::uint32_t summer = 489067200u;
    // 5493 days of 86400 s and 12 hours: 474595200 + 43200.
    const std::uint32_t winter = 474638400u;
    // The summer value has to show 12 in the zone with daylight saving too; a plain local
    // conversion would add an hour and show 13.
    for (const Case& c :
         {Case{kZoneWithDst, summer, 2015, 7, 1, 12, 0}, Case{kZoneWithDst, winter, 2015, 1, 15, 12, 0},
          Case{kZoneWithoutDst, summer, 2015, 7, 1, 12, 0}, Case{"UTC0", 0, 2000, 1, 1, 0, 0}}) {
        ZoneGuard zone(c.zone);
        const std::tm* t = utils::Conversion::rtcToTimePtr(c.seconds);
        ASSERT_NE(nullptr, t);
        EXPECT_EQ(c.year, t->tm_year + 1900) << c.zone << " " << c.seconds;
        EXPECT_EQ(c.month, t->tm_mon + 1) << c.zone << " " << c.seconds;
        EXPECT_EQ(c.day, t->tm_mday) << c.zone << " " << c.seconds;
        EXPECT_EQ(c.hour, t->tm_hour) << c.zone << " " << c.seconds;
        EXPECT_EQ(c.minute, t->tm_min) << c.zone << " " << c.seconds;
    }
}

TEST(LocalTimeTest, UtcOffsetText)
{
    struct Case {
        const char* zone;
        const char* text;
    };
    // The signs are the reverse of those in TZ. NST3:30 checks that a negative offset with minutes
    // keeps its hour: -03:30, not -04:30.
    for (const Case& c : {Case{"UTC0", "+00:00"}, Case{kZoneWithoutDst, "+05:30"}, Case{"MST7", "-07:00"},
                          Case{"NST3:30", "-03:30"}}) {
        ZoneGuard zone(c.zone);
        EXPECT_EQ(c.text, utils::DateTime::get_utc_offset_string()) << c.zone;
    }
}

TEST(LocalTimeTest, CurrentLocalTimesAgreeWithTheClock)
{
    ZoneGuard zone(kZoneWithoutDst);
    const std::tm now = utils::DateTime::getLocalSystemTime();
    std::tm later = utils::DateTime::addLocalSystemTime(3600);
    std::tm earlier = utils::DateTime::reduceLocalSystemTime(60);
    // Compare as UTC-free calendar arithmetic (the zone has no daylight saving).
    std::tm n = now;
    // timegm reads the fields as if they were UTC, so subtracting two results gives the wall clock
    // difference. It may adjust its argument, so it gets a copy of the const value.
    const std::time_t base = timegm(&n);
    const long diffLater = static_cast<long>(timegm(&later) - base);
    const long diffEarlier = static_cast<long>(base - timegm(&earlier));
    // Each call reads the clock anew, so a second may tick over in between; the tolerance of 2
    // allows for that.
    EXPECT_NEAR(3600, diffLater, 2);
    EXPECT_NEAR(60, diffEarlier, 2);

    const std::string text = utils::DateTime::getCurrentDateTime();
    // Date, T and time make 10 + 1 + 8 = 19 characters. The ASSERT stops the test before a shorter
    // text is indexed at 10.
    ASSERT_EQ(19u, text.size()) << text;
    EXPECT_EQ('T', text[10]);
    char expectedDay[16];
    std::strftime(expectedDay, sizeof expectedDay, "%Y-%m-%d", &now);
    EXPECT_EQ(expectedDay, text.substr(0, 10));
}

} // namespace
