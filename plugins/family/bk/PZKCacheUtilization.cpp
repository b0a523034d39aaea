/*
 * Estimates the used flash cache by summing used and total units over the record's entries,
 * applying their ratio as a whole percentage to the configured size, and letting convertSizeFromMB
 * choose the unit.
 */
#include "plugins/family/bk/PZKCacheUtilization.h"

#include "common/JsonConstants.h"
#include "controllerlib/records/FlashCache.h"
#include "utils/Conversion.h"
#include "json/Elements.h"

namespace plugins {
namespace bk {

json::Object usedCacheSize(const drovex::ConstRecord& cacheDetails, std::uint16_t configuredGB)
{
    using namespace drovex::cachedetails;
    std::uint64_t used = 0;
    std::uint64_t total = 0;
    const std::uint64_t count = cacheDetails.get(kEntryCount);
    for (std::uint64_t i = 0; i < count; ++i) {
        const std::size_t entry = kEntries + static_cast<std::size_t>(i) * kEntrySize;
        // The entry count comes from the record itself, so the first entry that would reach past
        // its end stops the sum.
        if (!cacheDetails.contains(entry, kEntrySize)) {
            break;
        }
        used += cacheDetails.get(entry + kUsedUnits.offset, kUsedUnits.width);
        total += cacheDetails.get(entry + kTotalUnits.offset, kTotalUnits.width);
    }
    // Rounds down, and a zero total gives 0. With 1 of 3 units used and 100 GB configured: 33
    // percent of 104857600 KB is 34603008 KB, passed on as 33792 MB.
    const std::uint64_t percentage = total == 0 ? 0 : used * 100 / total;
    const std::uint64_t configuredKB = static_cast<std::uint64_t>(configuredGB) * 1024 * 1024;
    const std::uint64_t usedKB = percentage * configuredKB / 100;
    double value = 0;
    std::string unit;
    utils::Conversion::convertSizeFromMB(static_cast<double>(usedKB) / 1024.0, value, unit);
    json::Object size;
    size[constants::JsonConstants::SIZE] = json::Number(value);
    size[constants::JsonConstants::UNIT] = json::String(unit);
    return size;
}

} // namespace bk
} // namespace plugins
