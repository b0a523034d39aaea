#pragma once

// Free-space identifiers: array identifier x 1024 + free-space index.

#include "utility_export.h"

#include <cstdint>

namespace utils {

class UTILITY_EXPORT MathHelper {
public:
    MathHelper() = delete;

    static std::uint64_t pairedFreeSpaceId(std::uint16_t arrayId, std::uint16_t freeSpaceIndex);
    // Gives the array identifier through `arrayId` and returns the index.
    static double unpairedFreeSpaceId(std::uint64_t id, std::uint16_t& arrayId);
    // 2^a x 3^b, modulo 2^64.
    static std::uint64_t pairNumber(std::uint16_t a, std::uint16_t b);
    // The b of pairNumber: ceil(ln(m / 2^a) / ln 3), m / 2^a a whole-number division.
    static double unpairNumber(std::uint64_t m, std::uint16_t a);
};

} // namespace utils
