#pragma once

// Span tables of the spanned RAID levels, which every family's
// configuration service offers with its own rules.
//
// A span table is {"allowedPDCount": [d, ...], "spanDepthPerPDCount":
// [[s, ...], ...]}: every total drive count d a spanned group may have, up
// to n, with the span counts (2 to 8) it divides into.
//
//     json::Object table;
//     buildSpanTable(RAID10_SPANS, 12, table);   // 4 [2], 6 [3], 8 [2, 4], 10 [5], 12 [2, 3, 6]
//     json::Array distribution;
//     possibleSpanCounts(table, distribution);   // [{"count": 4, "possibleSpanCount": [2]}, ...]

#include "json/Array.h"
#include "json/Object.h"

#include "hubrex_export.h"

#include <cstdint>

namespace plugins {
namespace family {

// One spanned level's rule: the count it starts at and steps by, whether
// odd primes are left out, the fewest drives of one span and whether a span
// must hold an even number of drives.
struct SpanRule {
    int firstCount;
    int step;
    bool skipOddPrimes;
    int fewestPerSpan;
    bool evenPerSpan;
};

// RAID 10: even totals from 4, spans of an even number of two or more drives.
constexpr SpanRule RAID10_SPANS = {4, 2, false, 2, true};

HUBREX_EXPORT void buildSpanTable(const SpanRule& rule, std::uint32_t maxDrives, json::Object& table);

// One {"count", "possibleSpanCount"} per allowed count of the table, appended.
HUBREX_EXPORT void possibleSpanCounts(const json::Object& table, json::Array& distribution);

// Tries the odd divisors only: meant for odd numbers (7 true, 9 false).
HUBREX_EXPORT bool isPrime(int number);

} // namespace family
} // namespace plugins
