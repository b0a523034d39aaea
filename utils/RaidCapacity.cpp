#include "utils/Conversion.h"

#include "utils/Logger.h"

namespace utils {

namespace {

// The drives that carry data when `redundant` of `count` drives hold parity;
// 0 when there are not enough drives.
unsigned int dataDrives(std::uint16_t count, unsigned int redundant)
{
    return count > redundant ? count - redundant : 0;
}

} // namespace

// Drive size, level and count of one array.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
double Conversion::processSizeForRaidLevel(double driveSize, std::uint8_t raidLevel, std::uint16_t driveCount)
{
    switch (raidLevel) {
    case 0:
    case 23:
        return driveSize * driveCount;
    case 5:
    case 50:
        return driveSize * dataDrives(driveCount, 1);
    case 6:
    case 60:
        return driveSize * dataDrives(driveCount, 2);
    case 17:
    case 18: {
        const unsigned int mirroredPairs = driveCount / 2u; // whole-number half
        return driveSize * mirroredPairs;
    }
    default:
        return driveSize;
    }
}

// Drive blocks, count and level of one array.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
std::uint64_t Conversion::calculateArraySizeInBlocks(std::uint64_t driveBlocks, std::uint16_t driveCount,
                                                     std::uint8_t raidLevel)
{
    switch (raidLevel) {
    case 0:
        return driveBlocks * driveCount;
    case 1:
    case 17:
        return driveBlocks;
    case 5:
        return driveBlocks * dataDrives(driveCount, 1);
    case 6:
        return driveBlocks * dataDrives(driveCount, 2);
    default:
        formatted_log_t(ERROR, "unsupported raid level '%1%' ") % static_cast<unsigned int>(raidLevel);
        return ~static_cast<std::uint64_t>(0);
    }
}

} // namespace utils
