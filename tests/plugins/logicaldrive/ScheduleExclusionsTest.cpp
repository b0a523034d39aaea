// The schedule exclusion lists in both record forms: the 16-bit list of the
// plain records, bounded by the count, the record and the start time that
// follows the list; the 256-bit map of the extended records.
#include "plugins/model/ScheduleExclusions.h"

#include "controllerlib/records/ControllerSettings.h"

#include <gtest/gtest.h>

namespace {

using plugins::ids::Target;
using plugins::model::isExcludedFromSchedule;
using Bytes = std::vector<std::uint8_t>;

constexpr std::size_t kPatrolEntries = drovex::patrolreadprops::kMaxExcludedIds;
constexpr std::size_t kScheduleEntries = drovex::ccscheduleprops::kMaxExcludedIds;

TEST(ScheduleExclusions, PlainRecordsHold16BitEntriesFromByte4)
{
    Bytes patrol(208, 0);
    patrol[3] = 2;
    patrol[4] = 7;  // entry 0: 7
    patrol[6] = 3;  // entry 1: 3
    patrol[8] = 9;  // entry 2: beyond the count
    patrol[11] = 1; // entry 3 high byte: 256, no 8-bit target id
    EXPECT_TRUE(isExcludedFromSchedule(patrol, false, kPatrolEntries, Target(7)));
    EXPECT_TRUE(isExcludedFromSchedule(patrol, false, kPatrolEntries, Target(3)));
    EXPECT_FALSE(isExcludedFromSchedule(patrol, false, kPatrolEntries, Target(9)));
    EXPECT_FALSE(isExcludedFromSchedule(patrol, false, kPatrolEntries, Target(0)));
}

// The map the schedule requests write: bit (id mod 8) of byte 8 + id div 8.
TEST(ScheduleExclusions, ExtendedRecordsHoldAMapOf256Bits)
{
    Bytes extended(120, 0);
    extended[3] = 3;
    for (std::uint8_t id : {0, 13, 255}) {
        extended[8 + id / 8] |= static_cast<std::uint8_t>(1U << (id % 8));
    }
    for (std::uint8_t id : {0, 13, 255}) {
        EXPECT_TRUE(isExcludedFromSchedule(extended, true, kPatrolEntries, Target(id))) << int(id);
    }
    for (std::uint8_t id : {1, 3, 8, 12, 14, 254}) {
        EXPECT_FALSE(isExcludedFromSchedule(extended, true, kPatrolEntries, Target(id))) << int(id);
    }
    // Read as a map, a 16-bit list means something else, and the reverse.
    Bytes plain(208, 0);
    plain[3] = 1;
    plain[4] = 5;
    EXPECT_FALSE(isExcludedFromSchedule(plain, true, kPatrolEntries, Target(5)));
    EXPECT_FALSE(isExcludedFromSchedule(extended, false, kPatrolEntries, Target(13)));
}

// A count beyond the list reads neither the start time that follows the list
// nor bytes past the record.
TEST(ScheduleExclusions, ACountBeyondTheListReadsOnlyItsEntries)
{
    struct Case {
        std::size_t size;
        std::size_t entries;
    };
    for (const Case& c : {Case{208, kPatrolEntries}, Case{168, kScheduleEntries}}) {
        Bytes record(c.size, 0xEE);
        record[3] = 255;
        const std::size_t last = 4 + 2 * (c.entries - 1);
        record[last] = 5;
        record[last + 1] = 0;
        record[last + 2] = 6; // the start time's first byte
        record[last + 3] = 0;
        EXPECT_TRUE(isExcludedFromSchedule(record, false, c.entries, Target(5))) << c.size;
        EXPECT_FALSE(isExcludedFromSchedule(record, false, c.entries, Target(6))) << c.size;
    }
    EXPECT_FALSE(isExcludedFromSchedule(Bytes(3, 0), false, kPatrolEntries, Target(0)));
    EXPECT_FALSE(isExcludedFromSchedule(Bytes(8, 0xFF), true, kPatrolEntries, Target(0)));
}

} // namespace
