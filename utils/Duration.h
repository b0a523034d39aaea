#pragma once

// A signed time interval with microsecond resolution.

#include "utility_export.h"

#include <boost/date_time/posix_time/posix_time_types.hpp>

#include <cstdint>

namespace utils {

class UTILITY_EXPORT Duration {
public:
    Duration();
    explicit Duration(const boost::posix_time::time_duration& duration);
    virtual ~Duration();

    // Whole seconds toward zero, as a signed 32-bit value widened to 64 bits
    // (a negative interval therefore reads as a very large number).
    std::uint64_t get_in_seconds() const;
    std::uint64_t get_in_milliseconds() const;
    std::uint64_t get_in_microseconds() const;

    Duration operator+(const Duration& other) const;
    Duration& operator+=(const Duration& other);

private:
    boost::posix_time::time_duration m_duration;
};

} // namespace utils
