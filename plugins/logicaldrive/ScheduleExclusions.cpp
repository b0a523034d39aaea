// The exclusion lists of the patrol-read and consistency-check schedules.
#include "plugins/logicaldrive/ScheduleExclusions.h"

#include <algorithm>

namespace plugins {
namespace vdrive {

namespace {

constexpr std::size_t COUNT_AT = 3;
constexpr std::size_t PLAIN_ENTRIES_AT = 4;
constexpr std::size_t EXTENDED_ENTRIES_AT = 8;

} // namespace

bool isExcludedFromSchedule(const std::vector<std::uint8_t>& record, bool extended, std::uint8_t targetId)
{
    // A record too short to hold the count byte, an empty one included, excludes nothing.
    if (record.size() <= COUNT_AT) {
        return false;
    }
    const std::size_t start = extended ? EXTENDED_ENTRIES_AT : PLAIN_ENTRIES_AT;
    const std::size_t width = extended ? 1 : 2;
    // Whole entries only: a plain record of 9 bytes holds (9 - 4) / 2 = 2. The size test keeps the
    // unsigned subtraction from wrapping.
    const std::size_t held = record.size() > start ? (record.size() - start) / width : 0;
    const std::size_t count = std::min<std::size_t>(record[COUNT_AT], held);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t at = start + width * i;
        // Little-endian: bytes 05 01 read 261, which no 8-bit target id equals, though the low
        // byte is 5.
        const std::uint16_t entry =
            extended ? record[at] : static_cast<std::uint16_t>(record[at] | (record[at + 1] << 8));
        if (entry == targetId) {
            return true;
        }
    }
    return false;
}

} // namespace vdrive
} // namespace plugins
