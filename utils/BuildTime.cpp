/*
 * Turns the compiler's date and time texts into one timestamp, working out the month digits here
 * and leaving the joining to Conversion.
 */
#include "utils/BuildTime.h"

#include "utils/Conversion.h"

#include <algorithm>

namespace utils {

std::string buildMonthDigits(const std::string& date)
{
    std::string month = date;
    // Quotes go first because the switch reads fixed positions, which a leading quote would shift.
    month.erase(std::remove(month.begin(), month.end(), '"'), month.end());
    if (month.size() < 3) {
        return "12";
    }
    // Only "n" (Jan, Jun) and "r" (Mar, Apr) need a second letter; Dec and unknown text reach the
    // default.
    switch (month[2]) {
    case 'n':
        return month[1] == 'a' ? "01" : "06";
    case 'b':
        return "02";
    case 'r':
        return month[0] == 'M' ? "03" : "04";
    case 'y':
        return "05";
    case 'l':
        return "07";
    case 'g':
        return "08";
    case 'p':
        return "09";
    case 't':
        return "10";
    case 'v':
        return "11";
    default:
        return "12";
    }
}

// The date and time the compiler gives, in their order.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
std::string buildTimeText(const std::string& date, const std::string& time)
{
    std::string dateText = date;
    std::string timeText = time;
    std::string month = buildMonthDigits(date);
    return Conversion::convertANSIDateToOrvikDate(dateText, timeText, month);
}

} // namespace utils
