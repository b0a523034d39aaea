#include "plugins/family/bk/ConfigSpanRules.h"

#include "plugins/family/bk/DeviceDocument.h"

#include "utils/Logger.h"
#include "json/Elements.h"

#include <cmath>

namespace plugins {
namespace bk {

namespace {

const char* const ALLOWED_PD_COUNT = "allowedPDCount";
const char* const SPAN_DEPTH_PER_PD_COUNT = "spanDepthPerPDCount";

// One spanned level's rule: the counts it starts at and steps by, whether
// odd primes are left out, the fewest drives of one span and whether a span
// must hold an even number of drives.
struct SpanRule {
    int firstCount;
    int step;
    bool skipOddPrimes;
    int fewestPerSpan;
    bool evenPerSpan;
};

const int FEWEST_SPANS = 2;
const int MOST_SPANS = 8;

void buildSpanTable(const SpanRule& rule, std::uint16_t maxDrives, json::Object& table)
{
    json::Array counts;
    json::Array depths;
    for (int count = rule.firstCount; count <= int{maxDrives}; count += rule.step) {
        if (rule.skipOddPrimes && count % 2 == 1 && isPrime(count)) {
            continue;
        }
        json::Array spans;
        for (int spanCount = FEWEST_SPANS; spanCount <= MOST_SPANS; ++spanCount) {
            const int perSpan = count / spanCount;
            if (perSpan >= rule.fewestPerSpan && count % spanCount == 0 &&
                (!rule.evenPerSpan || perSpan % 2 == 0)) {
                spans.Insert(json::Number(spanCount));
            }
        }
        if (!spans.Empty()) {
            counts.Insert(json::Number(count));
            depths.Insert(spans);
        }
    }
    table[ALLOWED_PD_COUNT] = counts;
    table[SPAN_DEPTH_PER_PD_COUNT] = depths;
}

} // namespace

void getSpanDepthsForRaid00(std::uint16_t maxDrives, json::Object& table)
{
    utils::formatted_log_t(utils::FUNCTION_ENTRY, "plugins::ControllerPluginBK::getSpanDepthsForRaid00");
    buildSpanTable({2, 1, false, 1, false}, maxDrives, table);
}

void getSpanDepthsForRaid10(std::uint16_t maxDrives, json::Object& table)
{
    utils::formatted_log_t(utils::FUNCTION_ENTRY, "plugins::ControllerPluginBK::getSpanDepthsForRaid10");
    buildSpanTable({4, 2, false, 2, true}, maxDrives, table);
}

void getSpanDepthsForRaid50(std::uint16_t maxDrives, json::Object& table)
{
    utils::formatted_log_t(utils::FUNCTION_ENTRY, "plugins::ControllerPluginBK::getSpanDepthsForRaid50");
    buildSpanTable({6, 1, true, 3, false}, maxDrives, table);
}

void getSpanDepthsForRaid60(std::uint16_t maxDrives, json::Object& table)
{
    utils::formatted_log_t(utils::FUNCTION_ENTRY, "plugins::ControllerPluginBK::getSpanDepthsForRaid60");
    buildSpanTable({6, 1, true, 3, false}, maxDrives, table);
}

void getPossibleSpanCounts(const json::Object& table, json::Array& distribution)
{
    utils::formatted_log_t(utils::FUNCTION_ENTRY, "plugins::ControllerPluginBK::getPossibleSpanCounts");
    const json::Array counts = arrayMember(table, ALLOWED_PD_COUNT);
    const json::Array depths = arrayMember(table, SPAN_DEPTH_PER_PD_COUNT);
    for (std::size_t i = 0; i < counts.Size() && i < depths.Size(); ++i) {
        json::Object entry;
        entry["count"] = counts[i];
        entry["possibleSpanCount"] = depths[i];
        distribution.Insert(entry);
    }
}

bool isPrime(int number)
{
    for (int divisor = 3; divisor * divisor <= number; divisor += 2) {
        if (number % divisor == 0) {
            return false;
        }
    }
    return true;
}

double getMinimumPhysicalDeviceSize(const json::Array& drives)
{
    utils::formatted_log_t(utils::FUNCTION_ENTRY,
                           "plugins::ControllerPluginBK::getMinimumPhysicalDeviceSize");
    double smallest = std::ldexp(1.0, 64);
    for (const json::UnknownElement& drive : drives) {
        const double blocks = static_cast<double>(coercedBlocks(drive));
        if (blocks < smallest) {
            smallest = blocks;
        }
    }
    return smallest;
}

std::string getRaidLevelFromRaidId(std::uint8_t raidId, const json::Array& raidLevels)
{
    utils::formatted_log_t(utils::FUNCTION_ENTRY, "plugins::ControllerPluginBK::getRaidLevelFromRaidId");
    for (const json::UnknownElement& level : raidLevels) {
        if (static_cast<std::uint8_t>(static_cast<std::int64_t>(numberMember(level, {"raidId"}))) == raidId) {
            return textMember(level, {"raidLevel"});
        }
    }
    return std::string();
}

} // namespace bk
} // namespace plugins
