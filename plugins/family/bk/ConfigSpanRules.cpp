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
    utils::formatted_log_t(utils::FUNCTION_ENTRY, "plugins::ControllerPluginBK::getSpanDepthsForRaid00");
    family::buildSpanTable(RAID00_SPANS, maxDrives, table);
}

void getSpanDepthsForRaid10(std::uint16_t maxDrives, json::Object& table)
{
    utils::formatted_log_t(utils::FUNCTION_ENTRY, "plugins::ControllerPluginBK::getSpanDepthsForRaid10");
    family::buildSpanTable(family::RAID10_SPANS, maxDrives, table);
}

void getSpanDepthsForRaid50(std::uint16_t maxDrives, json::Object& table)
{
    utils::formatted_log_t(utils::FUNCTION_ENTRY, "plugins::ControllerPluginBK::getSpanDepthsForRaid50");
    family::buildSpanTable(RAID50_SPANS, maxDrives, table);
}

void getSpanDepthsForRaid60(std::uint16_t maxDrives, json::Object& table)
{
    utils::formatted_log_t(utils::FUNCTION_ENTRY, "plugins::ControllerPluginBK::getSpanDepthsForRaid60");
    family::buildSpanTable(RAID50_SPANS, maxDrives, table);
}

void getPossibleSpanCounts(const json::Object& table, json::Array& distribution)
{
    utils::formatted_log_t(utils::FUNCTION_ENTRY, "plugins::ControllerPluginBK::getPossibleSpanCounts");
    family::possibleSpanCounts(table, distribution);
}

double getMinimumPhysicalDeviceSize(const json::Array& drives)
{
    utils::formatted_log_t(utils::FUNCTION_ENTRY,
                           "plugins::ControllerPluginBK::getMinimumPhysicalDeviceSize");
    return family::smallestCoercedBlocks(drives);
}

std::string getRaidLevelFromRaidId(std::uint8_t raidId, const json::Array& raidLevels)
{
    utils::formatted_log_t(utils::FUNCTION_ENTRY, "plugins::ControllerPluginBK::getRaidLevelFromRaidId");
    return family::raidLevelName(raidId, raidLevels);
}

} // namespace bk
} // namespace plugins
