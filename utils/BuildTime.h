#pragma once

// The build time text of a library: the compiler's date ("Mar  5 2017") and
// time ("08:01:02") of the library's own build, written "2017-03-05T08:01:02".
// Each library passes its own __DATE__ and __TIME__:
//
//     const std::string built = utils::buildTimeText(__DATE__, __TIME__);

#include "utility_export.h"

#include <string>

namespace utils {

// The two-digit month of a compiler month name, told by its letters: third
// "n" with second "a" 01, other third "n" 06, "b" 02, "r" with first "M" 03,
// other "r" 04, "y" 05, "l" 07, "g" 08, "p" 09, "t" 10, "v" 11, else 12.
UTILITY_EXPORT std::string buildMonthDigits(const std::string& date);

// The date and time joined as year-month-dayThh:mm:ss, the day padded to two
// digits; double quotes around either text are dropped.
UTILITY_EXPORT std::string buildTimeText(const std::string& date, const std::string& time);

} // namespace utils
