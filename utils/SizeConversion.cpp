// Sizes and their units, always by powers of 1024. The index of a unit in
// the table is its power of 1024 over bytes; nothing goes beyond "ZB".
#include "utils/Conversion.h"

#include <boost/algorithm/string/case_conv.hpp>
#include <boost/algorithm/string/trim.hpp>

#include <algorithm>
#include <cmath>

namespace utils {

namespace {

const char* const kUnits[] = {"B", "KB", "MB", "GB", "TB", "PB", "EB", "ZB"};
constexpr int kLastUnit = 7;

// The table index of a unit text (exact comparison), or -1.
int unitIndex(const std::string& unit)
{
    for (int i = 0; i <= kLastUnit; ++i) {
        if (unit == kUnits[i]) {
            return i;
        }
    }
    return -1;
}

// Integer division by 1024 while the value is at least 1024, from `index` on.
template <class Value> void scaleDown(Value& value, int& index)
{
    while (value >= 1024 && index < kLastUnit) {
        value /= 1024;
        ++index;
    }
}

// Scales `value` down from unit `index` and gives the value and its unit.
template <class Value, class Out> void toLargestUnit(Value value, int index, Out& out, std::string& unit)
{
    scaleDown(value, index);
    out = static_cast<Out>(value);
    unit = kUnits[index];
}

// 2^64 as a double: the first block count that 64 bits cannot hold.
constexpr double kTwoTo64 = 18446744073709551616.0;

} // namespace

double Conversion::round(double value)
{
    return std::round(value);
}

// The value and the places it is rounded to: the places a constant at each call.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
double Conversion::my_round(double value, double places)
{
    const double scale = std::pow(10.0, places);
    return round(value * scale) / scale;
}

void Conversion::convertSizeInBlocksToSuitableUnits(std::uint64_t blocks, double& value, std::string& unit)
{
    convertSizeInBlocksToSuitableUnitsUsingBlocks(blocks, value, unit, 512);
    value = my_round(value, 3);
}

void Conversion::convertSizeInBlocksToSuitableUnitsUsingBlocks(std::uint64_t blocks, double& value,
                                                               std::string& unit, std::uint32_t blockSize)
{
    const std::uint64_t bytes = blocks * (blockSize == 0 ? 512 : blockSize);
    std::uint64_t whole = bytes;
    int index = 0;
    scaleDown(whole, index);
    double scaled = static_cast<double>(bytes);
    for (int i = 0; i < index; ++i) {
        scaled /= 1024;
    }
    value = scaled;
    unit = kUnits[index];
}

void Conversion::convertSizeInBlocksToDisplayUnits(std::uint64_t blocks, std::uint64_t& value,
                                                   std::string& unit)
{
    toLargestUnit(blocks * 512, 0, value, unit);
}

void Conversion::convertSizeFromBytes(std::uint32_t bytes, std::uint16_t& value, std::string& unit)
{
    toLargestUnit(bytes, 0, value, unit);
}

void Conversion::convertSizeFromBytes(std::uint16_t bytes, std::uint16_t& value, std::string& unit)
{
    toLargestUnit(bytes, 0, value, unit);
}

void Conversion::convertStripeSize(std::uint16_t kilobytes, std::uint16_t& value, std::string& unit)
{
    toLargestUnit(kilobytes, 1, value, unit);
}

void Conversion::convertSizeFromMB(double megabytes, double& value, std::string& unit)
{
    toLargestUnit(megabytes, 2, value, unit);
}

void Conversion::convertSizeInMB(double value, const std::string& unit, double& megabytes)
{
    const int index = unitIndex(unit);
    // The integer part must fit 32 bits; anything else (NaN included) is refused.
    if (index < 0 || !(value >= 0.0 && value < 4294967296.0)) {
        return;
    }
    const std::uint32_t whole = static_cast<std::uint32_t>(value);
    switch (index) {
    case 0:
        megabytes = static_cast<double>(whole >> 20);
        break;
    case 1:
        megabytes = static_cast<double>(whole >> 10);
        break;
    default:
        // Exact in double for every 32-bit count, also where 64 bits overflow.
        megabytes = std::ldexp(static_cast<double>(whole), 10 * (index - 2));
        break;
    }
}

// The value, the steps per unit and the maximum: the last two constants of each unit.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
bool Conversion::toWholeSteps(double value, double stepsPerUnit, double maximum, std::uint64_t& steps)
{
    // Far more than the product of two doubles misses by, far less than
    // any fraction of a step a client means.
    constexpr double kWithin = 1e-12;
    const double count = value * stepsPerUnit;
    if (!(value >= 0.0 && count >= 0.0 && count <= maximum && count < kTwoTo64)) {
        return false;
    }
    const double whole = std::round(count);
    if (std::fabs(count - whole) > kWithin * std::max(whole, 1.0) || whole > maximum ||
        (value > 0.0 && whole == 0.0)) {
        return false;
    }
    steps = static_cast<std::uint64_t>(whole);
    return true;
}

void Conversion::convertSizeToBlocks(std::uint64_t& blocks, double size, const std::string& unit,
                                     std::uint16_t blockSize)
{
    const int index = unitIndex(unit);
    if (index < 1 || index > 5) {
        return;
    }
    const double kilobytesPerUnit = std::ldexp(1.0, 10 * (index - 1));
    double blocksPerUnit = 0.0;
    if (blockSize == 0 || blockSize == 512) {
        blocksPerUnit = kilobytesPerUnit * 2;
    } else {
        const unsigned int blockKilobytes = blockSize / 1024u;
        if (blockKilobytes == 0) {
            return;
        }
        blocksPerUnit = kilobytesPerUnit / blockKilobytes;
    }
    toWholeSteps(size, blocksPerUnit, kTwoTo64, blocks);
}

void Conversion::convertSizeToKB(std::uint16_t value, std::uint32_t& result, std::string& unit)
{
    boost::algorithm::to_upper(unit);
    boost::algorithm::trim(unit);
    int index = unitIndex(unit);
    if (index < 0) {
        return;
    }
    std::uint32_t scaled = value;
    if (index == 0) {
        scaleDown(scaled, index);
    }
    for (; index > 1; --index) {
        scaled *= 1024u;
    }
    result = scaled;
    unit = kUnits[index];
}

} // namespace utils
