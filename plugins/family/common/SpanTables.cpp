/*
 * Works out how a spanned RAID level can divide its drives. buildSpanTable tries each total
 * allowed by a SpanRule and records the span counts that fit, in two parallel arrays.
 * possibleSpanCounts then joins those arrays by index into one object per total.
 */
#include "plugins/family/common/SpanTables.h"

#include "plugins/support/MemberReads.h"

#include "json/Elements.h"

namespace plugins {
namespace family {

namespace {

const char* const ALLOWED_PD_COUNT = "allowedPDCount";
const char* const SPAN_DEPTH_PER_PD_COUNT = "spanDepthPerPDCount";

const int FEWEST_SPANS = 2;
const int MOST_SPANS = 8;

} // namespace

void buildSpanTable(const SpanRule& rule, std::uint32_t maxDrives, json::Object& table)
{
    json::Array counts;
    json::Array depths;
    // The rule's step has to be above 0, or the loop would not advance.
    for (std::int64_t count = rule.firstCount; count <= std::int64_t{maxDrives}; count += rule.step) {
        if (rule.skipOddPrimes && count % 2 == 1 && isPrime(static_cast<int>(count))) {
            continue;
        }
        json::Array spans;
        for (int spanCount = FEWEST_SPANS; spanCount <= MOST_SPANS; ++spanCount) {
            // The division rounds down, so the remainder is tested too. For 10 drives under
            // RAID10_SPANS, 2 spans of 5 fail as odd and 5 spans of 2 pass.
            const std::int64_t perSpan = count / spanCount;
            if (perSpan >= rule.fewestPerSpan && count % spanCount == 0 &&
                (!rule.evenPerSpan || perSpan % 2 == 0)) {
                spans.Insert(json::Number(spanCount));
            }
        }
        // A total without a valid split enters neither array, which keeps their indexes aligned.
        if (!spans.Empty()) {
            counts.Insert(json::Number(static_cast<double>(count)));
            depths.Insert(spans);
        }
    }
    table[ALLOWED_PD_COUNT] = counts;
    table[SPAN_DEPTH_PER_PD_COUNT] = depths;
}

void possibleSpanCounts(const json::Object& table, json::Array& distribution)
{
    const json::Array counts = support::arrayAt(table, ALLOWED_PD_COUNT);
    const json::Array depths = support::arrayAt(table, SPAN_DEPTH_PER_PD_COUNT);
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

} // namespace family
} // namespace plugins
