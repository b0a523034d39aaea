// The build time text of a library from the compiler's date and time.
#include "utils/BuildTime.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <string>

namespace {

TEST(BuildTime, EveryMonthNameByItsLetters)
{
    const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                  "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    for (int i = 0; i < 12; ++i) {
        const std::string date = std::string(months[i]) + " 15 2017";
        // Room for two digits and the terminating zero; i + 1 runs from 1 to 12, so the text
        // always fits.
        char expected[3];
        std::snprintf(expected, sizeof expected, "%02d", i + 1);
        EXPECT_EQ(expected, utils::buildMonthDigits(date)) << months[i];
        EXPECT_EQ(std::string("2017-") + expected + "-15T15:47:21", utils::buildTimeText(date, "15:47:21"));
    }
    // Quoted as the compiler texts may come, and an unknown name.
    EXPECT_EQ("05", utils::buildMonthDigits("\"May  1 2020\""));
    // A name that matches no month, or a text too short to hold one, gives 12, so a caller cannot
    // tell it from December.
    EXPECT_EQ("12", utils::buildMonthDigits("Xyz 1 2020"));
    EXPECT_EQ("12", utils::buildMonthDigits("D"));
}

TEST(BuildTime, SingleDigitDayIsPadded)
{
    // __DATE__ pads a day below 10 with a blank, which has to become a zero: "Mar  5" gives 03-05.
    EXPECT_EQ("2017-03-05T08:01:02", utils::buildTimeText("Mar  5 2017", "08:01:02"));
    EXPECT_EQ("2017-03-05T08:01:02", utils::buildTimeText("\"Mar  5 2017\"", "\"08:01:02\""));
    EXPECT_EQ("2024-02-29T23:59:59", utils::buildTimeText("Feb 29 2024", "23:59:59"));
    // The real macros change with each build, so the shape alone is compared.
    EXPECT_TRUE(std::regex_match(utils::buildTimeText(__DATE__, __TIME__),
                                 std::regex(R"(\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2})")));
}

} // namespace
