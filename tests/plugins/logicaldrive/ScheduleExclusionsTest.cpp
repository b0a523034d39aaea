// The schedule exclusion lists in both record forms: the count, the entry
// width and start, and the end of the record bounding what is read.
#include "plugins/logicaldrive/ScheduleExclusions.h"

#include <gtest/gtest.h>

namespace {

using plugins::vdrive::isExcludedFromSchedule;
using Bytes = std::vector<std::uint8_t>;

TEST(ScheduleExclusions, PlainRecordsHold16BitEntriesFromByte4)
{
    Bytes patrol(208, 0);
    patrol[3] = 2;
    patrol[4] = 7;  // entry 0: 7
    patrol[6] = 3;  // entry 1: 3
    patrol[8] = 9;  // entry 2: beyond the count
    patrol[11] = 1; // entry 3 high byte: 256, no 8-bit target id
    EXPECT_TRUE(isExcludedFromSchedule(patrol, false, 7));
    EXPECT_TRUE(isExcludedFromSchedule(patrol, false, 3));
    EXPECT_FALSE(isExcludedFromSchedule(patrol, false, 9));
    EXPECT_FALSE(isExcludedFromSchedule(patrol, false, 0));
    // Read as 8-bit entries from byte 8 the same bytes mean something else.
    EXPECT_FALSE(isExcludedFromSchedule(patrol, true, 7));
}

TEST(ScheduleExclusions, ExtendedRecordsHold8BitEntriesFromByte8)
{
    Bytes extended(120, 0);
    extended[3] = 3;
    extended[8] = 4;
    extended[9] = 200;
    extended[10] = 12;
    extended[11] = 13;
    for (std::uint8_t listed : {4, 200, 12}) {
        EXPECT_TRUE(isExcludedFromSchedule(extended, true, listed)) << int(listed);
    }
    EXPECT_FALSE(isExcludedFromSchedule(extended, true, 13));
}

TEST(ScheduleExclusions, ACountBeyondTheRecordReadsOnlyItsEntries)
{
    struct Case {
        std::size_t size;
        bool extended;
        std::size_t lastEntryAt; // the last entry the record holds
    };
    for (const Case& c :
         {Case{208, false, 4 + 2 * 101}, Case{168, false, 4 + 2 * 81}, Case{120, true, 119}}) {
        Bytes record(c.size, 0xEE);
        record[3] = 255;
        record[c.lastEntryAt] = 5;
        if (!c.extended) {
            record[c.lastEntryAt + 1] = 0;
        }
        EXPECT_TRUE(isExcludedFromSchedule(record, c.extended, 5)) << c.size;
        EXPECT_FALSE(isExcludedFromSchedule(record, c.extended, 6)) << c.size;
    }
    EXPECT_FALSE(isExcludedFromSchedule(Bytes(3, 0), false, 0));
}

} // namespace
