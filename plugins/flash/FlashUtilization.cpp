/*
 * Turns raw figures into the parts of the utilization answer. One function looks up a virtual
 * drive's disk name in the controller's distribution record; the other turns the finished totals
 * into a state with sizes. Neither keeps state between calls.
 */
#include "plugins/flash/FlashUtilization.h"

#include "controllerlib/RecordAccess.h"
#include "controllerlib/records/OperatingSystemDisks.h"
#include "utils/Conversion.h"

#include <algorithm>

namespace plugins {
namespace flash {

namespace ds = drovex::distribution;

std::string diskNameOf(const std::vector<std::uint8_t>& distribution, std::uint32_t targetId)
{
    const drovex::ConstRecord r(distribution.data(), distribution.size());
    // The count comes from the controller's data, so it is capped: a count of 1000 still visits
    // only 300 entries.
    const std::uint64_t count = std::min<std::uint64_t>(r.u32(ds::kCount.offset), ds::kMaxEntries);
    std::string name;
    for (std::uint64_t i = 0; i < count; ++i) {
        const std::size_t base = ds::kEntries + static_cast<std::size_t>(i) * ds::kEntrySize;
        if (!r.contains(base, ds::kEntrySize)) {
            break;
        }
        if (r.u32(base) == targetId) {
            // No break here, so a later entry with the same id replaces the name.
            name = r.text(base + ds::kDiskName.offset, ds::kDiskName.width);
        }
    }
    return name;
}

json::Object flashUtilizationObject(const Totals& totals)
{
    json::Object object;
    // Flash drives without counted virtual drives give NOT_CONFIGURED; groups without any flash
    // drive give NO_VALID_DRIVES. Both answers carry the state alone.
    if (totals.configured == 0) {
        object["state"] =
            json::String(totals.anyFlash || totals.noGroups ? "NOT_CONFIGURED" : "NO_VALID_DRIVES");
        return object;
    }
    // Filled by the conversion: 2560 KB enters it as 2 MB, the remaining 512 KB dropped by the
    // integer division.
    double used = 0;
    std::string usedUnit;
    // Whole megabytes, as the controller reports them.
    utils::Conversion::convertSizeFromMB(
        static_cast<double>(totals.usedKB / 1024), // NOLINT(bugprone-integer-division)
        used, usedUnit);
    object["state"] = json::String("CONFIGURED");
    object["used"]["size"] = json::Number(used);
    object["used"]["unit"] = json::String(usedUnit);
    object["configured"]["size"] = json::Number(static_cast<double>(totals.configured));
    object["configured"]["unit"] =
        json::String(totals.configuredUnit.empty() ? usedUnit : totals.configuredUnit);
    return object;
}

} // namespace flash
} // namespace plugins
