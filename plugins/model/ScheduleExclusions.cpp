// The exclusion lists of the patrol-read and consistency-check schedules.
#include "plugins/model/ScheduleExclusions.h"

#include "controllerlib/records/ControllerSettings.h"

#include <algorithm>

namespace plugins {
namespace model {

namespace {

namespace layout = drovex::patrolreadprops;
// The lookup below uses the patrol-read layout for both kinds of record, so the build must stop if
// the offsets ever differ.
static_assert(layout::kExcludedCount.offset == drovex::ccscheduleprops::kExcludedCount.offset &&
                  layout::kExcludedIds == drovex::ccscheduleprops::kExcludedIds &&
                  layout::kExtExclusionMap == drovex::ccscheduleprops::kExtExclusionMap,
              "both schedule records place their exclusions alike");

} // namespace

bool isExcludedFromSchedule(const std::vector<std::uint8_t>& record, bool extended, std::size_t plainEntries,
                            ids::Target target)
{
    const std::uint8_t targetId = target.value();
    if (extended) {
        // Id 77 is bit 5 of map byte 9. The length test comes first, so a record too short for
        // that byte counts as not excluding the id.
        const std::size_t at = layout::kExtExclusionMap + targetId / 8;
        return at < record.size() && ((record[at] >> (targetId % 8)) & 1U) != 0;
    }
    const std::size_t countAt = layout::kExcludedCount.offset;
    if (record.size() <= countAt) {
        return false;
    }
    const std::size_t start = layout::kExcludedIds;
    const std::size_t held = record.size() > start ? (record.size() - start) / 2 : 0;
    // The smallest of the stated count, the whole pairs present and the caller's limit. The
    // halving drops an odd last byte, so at + 1 below stays inside the record.
    const std::size_t count = std::min({static_cast<std::size_t>(record[countAt]), held, plainEntries});
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t at = start + 2 * i;
        // Low byte first, compared as a full 16-bit value: bytes 5, 1 make 261 and do not match id
        // 5.
        if (static_cast<std::uint16_t>(record[at] | (record[at + 1] << 8)) == targetId) {
            return true;
        }
    }
    return false;
}

} // namespace model
} // namespace plugins
