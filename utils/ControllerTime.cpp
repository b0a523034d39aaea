// Local calendar time and the controllers' clock (seconds since 2000-01-01).
// Every conversion uses the thread-safe C functions; the records handed out
// by pointer live in one buffer per thread.
#include "utils/Conversion.h"
#include "utils/DateTime.h"

#include <boost/date_time/posix_time/posix_time.hpp>

#include <time.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

namespace utils {

namespace {

namespace pt = boost::posix_time;

thread_local std::tm t_record;

// 2000-01-01 00:00:00 as local time with the given daylight-saving flag.
std::time_t localY2k(int isdst)
{
    std::tm base{};
    base.tm_year = 100;
    base.tm_mon = 0;
    base.tm_mday = 1;
    base.tm_isdst = isdst;
    return std::mktime(&base);
}

// The zone's 2000-01-01 bases, worked out again when TZ changes and at most a
// second after the last time, so that a changed system zone is still seen:
// a document converts many controller times, each needing a base.
struct ZoneBases {
    bool known = false;
    bool zoneSet = false;
    std::string zone;
    std::chrono::steady_clock::time_point worked;
    // With the daylight-saving flag the zone's rules call for, and with it unknown.
    std::time_t y2kByRules = 0;
    std::time_t y2kUnknownDst = 0;
};

const std::chrono::seconds ZONE_RECHECK(1);

const ZoneBases& zoneBases()
{
    thread_local ZoneBases bases;
    const char* zone = std::getenv("TZ");
    const auto now = std::chrono::steady_clock::now();
    const bool sameZone = bases.zoneSet == (zone != nullptr) && (zone == nullptr || bases.zone == zone);
    if (!bases.known || !sameZone || now - bases.worked >= ZONE_RECHECK) {
        // Daylight saving counts as in force on that day, which moves the base
        // one daylight-saving offset earlier in a zone that has daylight
        // saving. glibc would shift it in a zone without daylight saving too,
        // so the flag is set only when the zone's rules have daylight saving.
        ::tzset();
        bases.y2kByRules = localY2k(daylight != 0 ? 1 : 0);
        bases.y2kUnknownDst = localY2k(-1);
        bases.zoneSet = zone != nullptr;
        bases.zone = zone != nullptr ? zone : "";
        bases.worked = now;
        bases.known = true;
    }
    return bases;
}

// Converts `value` to local time; when daylight saving is in force, moves it
// back by the difference mktime finds for a copy of the record (its flag
// cleared when `clearFlag` is set), and converts again.
std::tm* adjustedLocalTime(std::time_t value, bool clearFlag)
{
    if (localtime_r(&value, &t_record) == nullptr) {
        return nullptr;
    }
    if (t_record.tm_isdst > 0) {
        std::tm copy = t_record;
        if (clearFlag) {
            copy.tm_isdst = 0;
        }
        const std::time_t shifted = std::mktime(&copy);
        value -= shifted - value;
        if (localtime_r(&value, &t_record) == nullptr) {
            return nullptr;
        }
    }
    return &t_record;
}

std::tm localNowPlus(long seconds)
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return pt::to_tm(pt::ptime_from_tm(local) + pt::seconds(seconds));
}

} // namespace

std::string DateTime::getCurrentDateTime()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    char text[80] = "";
    if (localtime_r(&now, &local) != nullptr) {
        std::strftime(text, sizeof text, "%Y-%m-%dT%X", &local);
    }
    return text;
}

void DateTime::getY2kTime(std::int64_t& base)
{
    base = static_cast<std::int64_t>(zoneBases().y2kByRules);
}

std::tm* DateTime::getDstAdjustedLocalTime(std::int64_t value)
{
    return adjustedLocalTime(static_cast<std::time_t>(value), false);
}

std::string DateTime::getRFC3339Time(std::int64_t controllerSeconds)
{
    std::int64_t base = 0;
    getY2kTime(base);
    const std::tm* local = getDstAdjustedLocalTime(base + controllerSeconds);
    if (local == nullptr) {
        return std::string();
    }
    const auto field = [](int value) { return Conversion::to_string(static_cast<std::uint64_t>(value)); };
    return field(local->tm_year + 1900) + "-" + field(local->tm_mon + 1) + "-" + field(local->tm_mday) + "T" +
           field(local->tm_hour) + ":" + field(local->tm_min) + ":" + field(local->tm_sec);
}

std::string DateTime::get_utc_offset_string()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    const long offset = local.tm_gmtoff;
    const long minutes = std::labs(offset) / 60;
    char text[40];
    std::snprintf(text, sizeof text, "%c%02ld:%02ld", offset < 0 ? '-' : '+', minutes / 60, minutes % 60);
    return text;
}

void DateTime::fromIsoString(std::string text, std::tm& result)
{
    for (char& c : text) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    const std::string::size_type zulu = text.rfind('Z');
    if (zulu != std::string::npos) {
        text.erase(zulu);
    }
    const std::string::size_type separator = text.find('T');
    if (separator == std::string::npos) {
        throw std::out_of_range("date and time are not separated by T: " + text);
    }
    const boost::gregorian::date day = boost::gregorian::from_simple_string(text.substr(0, separator));
    const pt::time_duration clock = pt::duration_from_string(text.substr(separator + 1));
    if (clock.is_special() || clock.is_negative() || clock >= pt::hours(24)) {
        throw std::out_of_range("invalid time of day: " + text.substr(separator + 1));
    }
    result = pt::to_tm(pt::ptime(day, clock));
}

bool DateTime::readIsoString(const std::string& text, std::tm& result)
{
    // The date library answers a text that is no date or time with its
    // exceptions only.
    try {
        std::tm read{};
        fromIsoString(text, read);
        result = read;
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

std::tm DateTime::getLocalSystemTime()
{
    return localNowPlus(0);
}

std::tm DateTime::addLocalSystemTime(int seconds)
{
    return localNowPlus(seconds);
}

std::tm DateTime::reduceLocalSystemTime(int seconds)
{
    return localNowPlus(-static_cast<long>(seconds));
}

std::tm* Conversion::rtcToTimePtr(std::uint32_t controllerSeconds)
{
    return adjustedLocalTime(zoneBases().y2kUnknownDst + static_cast<std::time_t>(controllerSeconds), true);
}

} // namespace utils
