/*
 * Reads block counts and RAID level names out of JSON drive and level lists.
 */
#include "plugins/family/common/DeviceDocument.h"

#include "plugins/support/MemberReads.h"

#include <cmath>

namespace plugins {
namespace family {

std::uint64_t coercedBlocks(const json::UnknownElement& drive)
{
    return support::countAt(drive, "properties", "size", "coerced", "512blocks");
}

double smallestCoercedBlocks(const json::Array& drives)
{
    // One above the largest 64-bit count, so real sizes replace it and a result of 2^64 tells the
    // caller that the list was empty.
    double smallest = std::ldexp(1.0, 64);
    for (const json::UnknownElement& drive : drives) {
        const double blocks = static_cast<double>(coercedBlocks(drive));
        if (blocks < smallest) {
            smallest = blocks;
        }
    }
    return smallest;
}

std::string raidLevelName(std::uint8_t raidId, const json::Array& raidLevels)
{
    for (const json::UnknownElement& level : raidLevels) {
        // Going through a 64-bit integer keeps the low 8 bits: a "raidId" of 261 matches 5. A
        // direct cast from an out-of-range floating-point number would be undefined.
        if (static_cast<std::uint8_t>(static_cast<std::int64_t>(support::numberAt(level, "raidId"))) ==
            raidId) {
            return support::textAt(level, "raidLevel");
        }
    }
    return std::string();
}

} // namespace family
} // namespace plugins
