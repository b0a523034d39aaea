#include "plugins/family/common/GXConfigurationOptions.h"

#include "utils/Conversion.h"
#include "json/Elements.h"

#include <algorithm>
#include <optional>

namespace plugins {
namespace gx {

namespace {

const char* const VIRTUAL_DRIVE_COUNT = "virtualDriveCount";
const char* const POSSIBLE_SIZE = "possibleSize";
const char* const IS_SPARE_ALLOWED = "isSpareAllowed";
const char* const DRIVES_PER_GROUP = "physicalDevicePerDriveGroup";

constexpr std::uint32_t MAX_VIRTUAL_DRIVES_PER_GROUP = 2;

// The common first step of the three builders: the number of virtual-drive
// counts offered, none when there are no drives or no fewest drives.
std::optional<std::uint32_t> virtualDriveCounts(std::uint32_t driveCount, std::uint8_t minimum)
{
    if (driveCount == 0 || minimum == 0) {
        return std::nullopt;
    }
    return std::min(driveCount / minimum, MAX_VIRTUAL_DRIVES_PER_GROUP);
}

// Appends option `m` of an element: the size in blocks (cut to whole
// blocks) in suitable units, no spare, `drives` per drive group.
// Members, blocks and drives of one option.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
void addOption(json::Object& element, std::size_t m, double blocks, std::uint32_t drives)
{
    double value = 0;
    std::string unit;
    utils::Conversion::convertSizeInBlocksToSuitableUnits(static_cast<std::uint64_t>(blocks), value, unit);
    json::Object size;
    size["value"] = json::Number(value);
    size["unit"] = json::String(unit);
    element[POSSIBLE_SIZE][m] = size;
    element[IS_SPARE_ALLOWED][m] = json::Boolean(false);
    element[DRIVES_PER_GROUP][m] = json::Number(drives);
}

json::Object& optionElement(json::Array& options, std::uint32_t k)
{
    json::Object& element = options[k - 1];
    element[VIRTUAL_DRIVE_COUNT] = json::Number(k);
    return element;
}

} // namespace

// Drive count and smallest size: read from one drive group.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
bool populateStripedPossibleSizes(std::uint32_t driveCount, double smallestSize, json::Array& options,
                                  // Fewest drives and parity drives: the two figures of one RAID level.
                                  // NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
                                  std::uint8_t minimum, std::uint8_t parityDrives)
{
    const std::optional<std::uint32_t> counts = virtualDriveCounts(driveCount, minimum);
    if (!counts) {
        return false;
    }
    for (std::uint32_t k = 1; k <= *counts; ++k) {
        json::Object& element = optionElement(options, k);
        std::size_t m = 0;
        for (std::uint32_t j = minimum; j <= driveCount / k; ++j) {
            addOption(element, m++, (static_cast<double>(j) - parityDrives) * smallestSize, j);
        }
    }
    return true;
}

// Drive count and smallest size: read from one drive group.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
bool populateRaid1PossibleSizes(std::uint32_t driveCount, double smallestSize, json::Array& options,
                                std::uint8_t minimum)
{
    const std::optional<std::uint32_t> counts = virtualDriveCounts(driveCount, minimum);
    if (!counts) {
        return false;
    }
    for (std::uint32_t k = 1; k <= *counts; ++k) {
        json::Object& element = optionElement(options, k);
        if (static_cast<std::uint64_t>(minimum) * k <= driveCount) {
            addOption(element, 0, smallestSize, 2);
        }
    }
    return true;
}

// Drive count and smallest size: read from one drive group.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
bool populateMirroredPossibleSizes(std::uint32_t driveCount, double smallestSize, json::Array& options,
                                   std::uint8_t minimum, bool evenOnly)
{
    const std::optional<std::uint32_t> counts = virtualDriveCounts(driveCount, minimum);
    if (!counts) {
        return false;
    }
    for (std::uint32_t k = 1; k <= *counts; ++k) {
        json::Object& element = optionElement(options, k);
        std::size_t m = 0;
        for (std::uint32_t j = minimum; j <= driveCount / k; ++j) {
            if ((j % 2 == 0) == evenOnly) {
                addOption(element, m++, static_cast<double>(j) / 2 * smallestSize, j);
            }
        }
    }
    return true;
}

} // namespace gx
} // namespace plugins
