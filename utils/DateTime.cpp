/*
 * Holds one Boost local_date_time, set from the clock or from a text. Comparison, difference,
 * calendar record and text output go through utc_time(), so a zone attached by parsing does not
 * affect them. Both text forms come from format(), whose layout the parsing constructor reads
 * back; a change to one needs the same change in the other.
 */
#include "utils/DateTime.h"

#include <boost/date_time/local_time/local_time.hpp>
#include <boost/date_time/posix_time/posix_time.hpp>

#include <cstdio>
#include <locale>
#include <sstream>

namespace utils {

namespace {

namespace pt = boost::posix_time;
namespace lt = boost::local_time;

lt::local_date_time currentUtc()
{
    // A null zone pointer makes the Boost type treat the value as UTC.
    return lt::local_date_time(pt::microsec_clock::universal_time(), lt::time_zone_ptr());
}

std::string format(const pt::ptime& utc, bool fraction)
{
    const boost::gregorian::date day = utc.date();
    const pt::time_duration clock = utc.time_of_day();
    char text[64];
    int length = std::snprintf(text, sizeof text, "%04d-%s-%02d %02d:%02d:%02d", static_cast<int>(day.year()),
                               day.month().as_short_string(), static_cast<int>(day.day()),
                               static_cast<int>(clock.hours()), static_cast<int>(clock.minutes()),
                               static_cast<int>(clock.seconds()));
    if (fraction) {
        // The remainder drops whole seconds, and the padding keeps leading zeros: 42000
        // microseconds become ".042000". The text is appended at the length the first call
        // returned.
        std::snprintf(text + length, sizeof text - length, ".%06ld",
                      static_cast<long>(clock.total_microseconds() % 1000000));
    }
    return std::string(text) + " UTC";
}

} // namespace

DateTime::DateTime() : m_value(currentUtc()) {}

DateTime::DateTime(const std::string& text) : m_value(currentUtc())
{
    try {
        std::istringstream in(text);
        // The classic locale keeps month names English whatever the global locale is. The locale
        // owns the facet and deletes it, so there is no delete here.
        in.imbue(
            std::locale(std::locale::classic(), new lt::local_time_input_facet("%Y-%b-%d %H:%M:%S%F %ZP")));
        lt::local_date_time parsed(boost::date_time::not_a_date_time);
        in >> parsed;
        // m_value already holds the current time and is replaced only by a complete, ordinary
        // result.
        if (!in.fail() && !parsed.is_special()) {
            m_value = parsed;
        }
    } catch (...) {
        // Unparsable text keeps the current time.
    }
}

DateTime::~DateTime() = default;

void DateTime::get_current_time(DateTime& now)
{
    now.m_value = currentUtc();
}

DateTime& DateTime::operator+=(unsigned int seconds)
{
    m_value += pt::seconds(static_cast<long>(seconds));
    return *this;
}

DateTime DateTime::operator+(unsigned int seconds) const
{
    DateTime later(*this);
    later += seconds;
    return later;
}

bool DateTime::operator>(const DateTime& other) const
{
    return m_value.utc_time() > other.m_value.utc_time();
}

// With this at 09:00:00 and other at 09:00:10 the result is plus 10 seconds.
Duration DateTime::get_diff(const DateTime& other) const
{
    return Duration(other.m_value.utc_time() - m_value.utc_time());
}

std::string DateTime::to_string() const
{
    return format(m_value.utc_time(), false);
}

DateTime::operator std::string() const
{
    return to_string();
}

std::string DateTime::to_string_fractional_seconds() const
{
    return format(m_value.utc_time(), true);
}

// The reference is to the member itself, so it must not outlive this object and shows later
// changes such as +=.
const lt::local_date_time& DateTime::get_local_date_time() const
{
    return m_value;
}

std::tm DateTime::to_tm(const DateTime& value)
{
    return pt::to_tm(value.m_value.utc_time());
}

} // namespace utils
