// The rules of the controller clock check and of the refresh interval.
#include "plugins/core/eventmonitoring/ControllerClockCheck.h"

#include <gtest/gtest.h>

namespace {

using namespace plugins::clockcheck;

// std::tm counts years from 1900 and months from 0, so 2024 and 2 are stored as 124 and 1.
std::tm localTime(int year, int month, int day, int hour, int minute, int second)
{
    std::tm local{};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    return local;
}

// For the minutes 25, 0 and 58 the wait is 60 less the minute, so 25 gives 35. Minute 59 gives 60
// instead of the one minute that is left.
TEST(ControllerClockCheck, FirstWaitEndsJustAfterTheNextFullHour)
{
    const std::pair<int, int> cases[] = {{25, 35}, {0, 60}, {58, 2}, {59, 60}};
    for (const auto& [minute, wait] : cases) {
        EXPECT_EQ(wait, firstWaitMinutes(minute)) << minute;
    }
}

// The difference is local time less controller time, counted in minutes and seconds only: 11:31
// less 10:00 is 91. A clock that is an hour or a day off therefore shows 0, and the date and hour
// must be compared separately. The limit is strict in both directions: 90 and -90 leave the clock
// alone, 91 and -91 set it.
TEST(ControllerClockCheck, ClockIsSetWhenDateOrHourDiffersOrMoreThan90SecondsApart)
{
    const std::tm local = localTime(2024, 2, 29, 14, 11, 31);
    const struct {
        const char* name;
        ControllerClock controller;
        int difference;
        bool set;
    } cases[] = {
        {"91 seconds behind", {24, 2, 29, 14, 10, 0}, 91, true},
        {"90 seconds behind", {24, 2, 29, 14, 10, 1}, 90, false},
        {"90 seconds ahead", {24, 2, 29, 14, 13, 1}, -90, false},
        {"91 seconds ahead", {24, 2, 29, 14, 13, 2}, -91, true},
        {"in step", {24, 2, 29, 14, 11, 31}, 0, false},
        {"an hour behind", {24, 2, 29, 13, 11, 31}, 0, true},
        {"another day", {24, 2, 28, 14, 11, 31}, 0, true},
        {"another month", {24, 3, 29, 14, 11, 31}, 0, true},
        {"another year", {23, 2, 29, 14, 11, 31}, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.difference, difference(c.controller, local));
        EXPECT_EQ(c.set, needsSetting(c.controller, local));
    }
}

// Values below 60 are raised to 60, including 0, and larger ones are kept as they are.
TEST(ControllerClockCheck, RefreshIntervalIsAtLeastAMinute)
{
    const std::pair<unsigned, unsigned> cases[] = {{0, 60}, {30, 60}, {60, 60}, {61, 61}, {300, 300}};
    for (const auto& [configured, interval] : cases) {
        EXPECT_EQ(interval, refreshIntervalSeconds(configured)) << configured;
    }
}

} // namespace
