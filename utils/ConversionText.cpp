/*
 * Edits and assembles date and URI texts, where replaceString and convertANSIDateToOrvikDate also
 * change the strings passed in, while trimPrefixURI takes only a length from the preferences.
 */
#include "utils/Conversion.h"

#include "utils/Preferences.h"

#include <algorithm>

namespace utils {

std::string Conversion::replaceString(std::string& text, const std::string& search,
                                      const std::string& replacement)
{
    // An empty search text would be found at position 0 and put the replacement in front.
    if (!search.empty()) {
        const std::string::size_type at = text.find(search);
        if (at != std::string::npos) {
            text.replace(at, search.size(), replacement);
        }
    }
    return text;
}

std::string Conversion::trimPrefixURI(const std::string& path)
{
    const std::string::size_type length = utils::Preferences::get_instance()->get_uri_prefix().size();
    return length < path.size() ? path.substr(length) : std::string();
}

std::string Conversion::convertANSIDateToOrvikDate(std::string& date, std::string& time, std::string& month)
{
    date.erase(std::remove(date.begin(), date.end(), '"'), date.end());
    time.erase(std::remove(time.begin(), time.end(), '"'), time.end());
    if (date.size() < 7) {
        return std::string();
    }
    // In "Mar  7 2015" the year starts at position 7, and positions 3 to 6 hold "  7 ", which
    // becomes "07".
    const std::string year = date.substr(7);
    std::string day = date.substr(3, 4);
    day.erase(std::remove(day.begin(), day.end(), ' '), day.end());
    if (day.size() == 1) {
        day = "0" + day;
    }
    return year + "-" + month + "-" + day + "T" + time;
}

} // namespace utils
