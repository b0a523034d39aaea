/*
 * Packs two small numbers into one 64-bit value and splits it again, by multiples of 1024 or by
 * powers of 2 and 3.
 */
#include "utils/MathHelper.h"

#include <cmath>

namespace utils {

std::uint64_t MathHelper::pairedFreeSpaceId(std::uint16_t arrayId, std::uint16_t freeSpaceIndex)
{
    // Only an index below 1024 survives the round trip: 3 and 5 give 3077, which splits into 3 and
    // 5.
    return static_cast<std::uint64_t>(arrayId) * 1024 + freeSpaceIndex;
}

double MathHelper::unpairedFreeSpaceId(std::uint64_t id, std::uint16_t& arrayId)
{
    arrayId = static_cast<std::uint16_t>(id / 1024);
    return static_cast<double>(id % 1024);
}

// The two halves of one number, high then low as the name says.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
std::uint64_t MathHelper::pairNumber(std::uint16_t a, std::uint16_t b)
{
    // Shifting by 64 or more is undefined; 2^a is 0 modulo 2^64 there.
    std::uint64_t value = a < 64 ? (std::uint64_t{1} << a) : 0;
    for (std::uint16_t i = 0; i < b && value != 0; ++i) {
        value *= 3;
    }
    return value;
}

double MathHelper::unpairNumber(std::uint64_t m, std::uint16_t a)
{
    const std::uint64_t quotient = a < 64 ? m >> a : 0;
    return std::ceil(std::log(static_cast<double>(quotient)) / std::log(3.0));
}

} // namespace utils
