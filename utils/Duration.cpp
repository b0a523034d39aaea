/*
 * Wraps a Boost time_duration that stays signed inside; the getters convert it to unsigned counts
 * on each call, and sums are made on the Boost values, so adding drops no fraction of a second.
 */
#include "utils/Duration.h"

namespace utils {

Duration::Duration() : m_duration(0, 0, 0, 0) {}

Duration::Duration(const boost::posix_time::time_duration& duration) : m_duration(duration) {}

Duration::~Duration() = default;

std::uint64_t Duration::get_in_seconds() const
{
    // An interval of -1.5 s truncates to -1 and reads as 18446744073709551615.
    return static_cast<std::uint64_t>(
        static_cast<std::int64_t>(static_cast<std::int32_t>(m_duration.total_seconds())));
}

std::uint64_t Duration::get_in_milliseconds() const
{
    return static_cast<std::uint64_t>(m_duration.total_milliseconds());
}

std::uint64_t Duration::get_in_microseconds() const
{
    return static_cast<std::uint64_t>(m_duration.total_microseconds());
}

Duration Duration::operator+(const Duration& other) const
{
    return Duration(m_duration + other.m_duration);
}

Duration& Duration::operator+=(const Duration& other)
{
    m_duration += other.m_duration;
    return *this;
}

} // namespace utils
