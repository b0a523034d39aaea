#pragma once

// Span rules of the spanned RAID levels (00, 10, 50, 60) offered by the
// configuration service, and two small lookups its sections share; the
// tables are those of plugins/family/common/SpanTables.h.
//
//     json::Object table;
//     getSpanDepthsForRaid50(16, table);   // 6 [2], 8 [2], 9 [3], 10 [2], 12 [2, 3, 4], ...
//     json::Array distribution;
//     getPossibleSpanCounts(table, distribution); // [{"count": 6, "possibleSpanCount": [2]}, ...]

#include "json/Array.h"
#include "json/Object.h"

#include "hubrex_export.h"

#include <cstdint>
#include <string>

namespace plugins {
namespace bk {

HUBREX_EXPORT void getSpanDepthsForRaid00(std::uint16_t maxDrives, json::Object& table);
HUBREX_EXPORT void getSpanDepthsForRaid10(std::uint16_t maxDrives, json::Object& table);
HUBREX_EXPORT void getSpanDepthsForRaid50(std::uint16_t maxDrives, json::Object& table);
HUBREX_EXPORT void getSpanDepthsForRaid60(std::uint16_t maxDrives, json::Object& table);

// One {"count", "possibleSpanCount"} per allowed count of the table, appended.
HUBREX_EXPORT void getPossibleSpanCounts(const json::Object& table, json::Array& distribution);

// The smallest "properties"."size"."coerced"."512blocks" of the drives (a
// missing size counts as 0); 2^64 for no drive.
HUBREX_EXPORT double getMinimumPhysicalDeviceSize(const json::Array& drives);

// The "raidLevel" text of the first level whose "raidId" (low 8 bits) is
// `raidId`; empty when none is.
HUBREX_EXPORT std::string getRaidLevelFromRaidId(std::uint8_t raidId, const json::Array& raidLevels);

} // namespace bk
} // namespace plugins
