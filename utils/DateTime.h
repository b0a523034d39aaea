#pragma once

// A UTC instant with microsecond resolution, and the conversions between the
// controllers' clock (seconds since 2000-01-01) and local calendar time.
//
// Calendar records returned by pointer live in one buffer per thread, valid
// until the next such conversion on that thread; copy them to keep them.

#include "utility_export.h"
#include "utils/Duration.h"

#include <boost/date_time/local_time/local_date_time.hpp>

#include <cstdint>
#include <ctime>
#include <string>

namespace utils {

class UTILITY_EXPORT DateTime {
public:
    // The current UTC time.
    DateTime();
    // Parses the form to_string() writes ("2015-Mar-07 09:05:03 UTC", an
    // optional fraction after the seconds); text that does not parse leaves
    // the current time.
    explicit DateTime(const std::string& text);
    virtual ~DateTime();

    static void get_current_time(DateTime& now);

    DateTime& operator+=(unsigned int seconds);
    DateTime operator+(unsigned int seconds) const;
    bool operator>(const DateTime& other) const;
    // other minus this: positive when other is later.
    Duration get_diff(const DateTime& other) const;

    // "2015-Mar-07 09:05:03 UTC"
    std::string to_string() const;
    operator std::string() const;
    // "2015-Mar-07 09:05:03.042000 UTC"
    std::string to_string_fractional_seconds() const;
    const boost::local_time::local_date_time& get_local_date_time() const;
    // The calendar record of the instant's UTC clock time.
    static std::tm to_tm(const DateTime& value);

    // Current local time as "%Y-%m-%dT%X" (2015-03-07T09:05:03).
    static std::string getCurrentDateTime();
    // The base of controller time: 2000-01-01 00:00:00 taken as local time
    // with daylight saving in force.
    static void getY2kTime(std::int64_t& base);
    // Local calendar time of a time value; null when out of range.
    static std::tm* getDstAdjustedLocalTime(std::int64_t value);
    // Controller seconds as local "year-month-dayThour:minute:second", each
    // field without leading zeros (2015-3-7T9:5:3); empty when out of range.
    static std::string getRFC3339Time(std::int64_t controllerSeconds);
    // Offset of local time from UTC now: "+05:30", "-07:00", "+00:00".
    static std::string get_utc_offset_string();
    // "2015-03-07T09:05:03Z" (any case, fraction and "Z" optional) into a
    // calendar record, no zone conversion. Throws std::out_of_range (the date
    // library's exceptions derive from it) for an invalid date or time.
    static void fromIsoString(std::string text, std::tm& result);
    // fromIsoString for a text from outside: false, `result` untouched, where
    // that throws.
    static bool readIsoString(const std::string& text, std::tm& result);
    static std::tm getLocalSystemTime();
    static std::tm addLocalSystemTime(int seconds);
    static std::tm reduceLocalSystemTime(int seconds);

private:
    boost::local_time::local_date_time m_value;
};

} // namespace utils
