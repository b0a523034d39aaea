/*
 * Builds the tables of allowed drive counts and span counts for the spanned RAID levels by handing
 * one rule per table to the shared family::buildSpanTable. A table filled here can then be turned
 * into its JSON distribution by getPossibleSpanCounts. No state is kept between calls.
 */
#include "plugins/family/bk/ConfigSpanRules.h"

#include "plugins/family/common/DeviceDocument.h"
#include "plugins/family/common/SpanTables.h"

#include "utils/Logger.h"

namespace plugins {
namespace bk {

namespace {

// RAID 00: any total from 2, spans of one drive or more.
const family::SpanRule RAID00_SPANS = {2, 1, false, 1, false};
// RAID 50 and 60: totals from 6 but odd primes, spans of three drives or more.
const family::SpanRule RAID50_SPANS = {6, 1, true, 3, false};

} // namespace

void getSpanDepthsForRaid00(std::uint16_t maxDrives, json::Object& table)
{
    LOG_FUNCTION_ENTRY();
    family::buildSpanTable(RAID00_SPANS, maxDrives, table);
}

void getSpanDepthsForRaid10(std::uint16_t maxDrives, json::Object& table)
{
    LOG_FUNCTION_ENTRY();
    family::buildSpanTable(family::RAID10_SPANS, maxDrives, table);
}

// With three drives or more per span, 12 drives split into 2, 3 or 4 spans of 6, 4 or 3 drives; 6
// spans would leave 2 each. 7 is an odd prime and gets no entry.
void getSpanDepthsForRaid50(std::uint16_t maxDrives, json::Object& table)
{
    LOG_FUNCTION_ENTRY();
    family::buildSpanTable(RAID50_SPANS, maxDrives, table);
}

// Shares RAID50_SPANS, so a change to that rule changes the RAID 60 table as well.
void getSpanDepthsForRaid60(std::uint16_t maxDrives, json::Object& table)
{
    LOG_FUNCTION_ENTRY();
    family::buildSpanTable(RAID50_SPANS, maxDrives, table);
}

void getPossibleSpanCounts(const json::Object& table, json::Array& distribution)
{
    LOG_FUNCTION_ENTRY();
    family::possibleSpanCounts(table, distribution);
}

double getMinimumPhysicalDeviceSize(const json::Array& drives)
{
    LOG_FUNCTION_ENTRY();
    return family::smallestCoercedBlocks(drives);
}

std::string getRaidLevelFromRaidId(std::uint8_t raidId, const json::Array& raidLevels)
{
    LOG_FUNCTION_ENTRY();
    return family::raidLevelName(raidId, raidLevels);
}

} // namespace bk
} // namespace plugins
