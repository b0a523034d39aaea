/*
 * Turns the controller's supported-level bits into the list of RAID levels, driven by one table
 * with a row per level. Each listed row gets its drive limits from the controller record, an
 * even-count flag and, for spanned levels with a span rule, the possible drive distributions.
 * Alongside the JSON it returns a RaidLevelOffer with the minimum drives of each listed level and
 * the ids of the SSD-cache levels. The builders of the allowed configurations work from that
 * offer, so a level left out here is not offered there either.
 */
#include "plugins/family/bk/ConfigRaidLevels.h"

#include "plugins/family/bk/ConfigSpanRules.h"
#include "plugins/family/common/RaidLevelEntry.h"

#include "controllerlib/records/CtrlInfo.h"
#include "utils/Logger.h"
#include "json/Elements.h"

namespace plugins {
namespace bk {

namespace {

using drovex::BitField;
namespace ci = drovex::ctrlinfo;

const char* const NORMAL = "NORMAL";
const char* const TORVANE = "TORVANE";

// Whether the row appears when its support bit is 1 or when it is 0; the latter suits bits that
// withhold a level.
enum class Listed { WhenSet, WhenClear };
// UnlessOddRaid1E demands even drive counts only while the controller does not report support for
// odd ones.
enum class Even { No, Yes, UnlessOddRaid1E };
enum class Spans { None, Raid00, Raid10, Raid50, Raid60 };
// Own takes both limits as read. Raid00 doubles the minimum, and Raid10 replaces the maximum with
// the controller's kMaxArms value.
enum class Limits { Own, Raid00, Raid10 };

// One row of the level table: the supported-level bit that lists it, the
// level's ids and texts, the drive-count word it takes its limits from and
// its flags.
struct LevelRow {
    // Position in the supported-levels word, counted from the lowest bit. It is unrelated to
    // raidId: RAID 1 has bit 1 but id 2.
    unsigned bit;
    Listed listed;
    // Must be unique in the table, since it is the key under which the minimum is stored in the
    // offer; a duplicate would overwrite the earlier one.
    std::uint8_t raidId;
    const char* level;
    const char* type;
    BitField minimum;
    // Not the final limit for Limits::Raid10 rows, whose maximum is read from another field.
    BitField maximum;
    Limits limits;
    bool configurable;
    bool carveable;
    bool spanned;
    Even even;
    Spans spans;
};

// The order of the document: RAID 6 before RAID 1E, the withheld levels
// (RAID 00, SSD-cache RAID 0) listed while their bit is clear.
const LevelRow LEVELS[] = {
    {0, Listed::WhenSet, 0, "0", NORMAL, ci::kRaid0Min, ci::kRaid0Max, Limits::Own, true, true, false,
     Even::No, Spans::None},
    {1, Listed::WhenSet, 2, "1", NORMAL, ci::kRaid1Min, ci::kRaid1Max, Limits::Own, true, true, false,
     Even::Yes, Spans::None},
    {2, Listed::WhenSet, 3, "5", NORMAL, ci::kRaid5Min, ci::kRaid5Max, Limits::Own, true, true, false,
     Even::No, Spans::None},
    {4, Listed::WhenSet, 4, "6", NORMAL, ci::kRaid6Min, ci::kRaid6Max, Limits::Own, true, true, false,
     Even::No, Spans::None},
    {3, Listed::WhenSet, 5, "1E", NORMAL, ci::kRaid1EMin, ci::kRaid1EMax, Limits::Own, false, true, true,
     Even::UnlessOddRaid1E, Spans::None},
    {9, Listed::WhenClear, 6, "00", NORMAL, ci::kRaid0Min, ci::kRaid0Max, Limits::Raid00, true, true, true,
     Even::No, Spans::Raid00},
    {5, Listed::WhenSet, 7, "10", NORMAL, ci::kRaid10Min, ci::kRaid10Max, Limits::Raid10, true, true, true,
     Even::Yes, Spans::Raid10},
    {6, Listed::WhenSet, 8, "50", NORMAL, ci::kRaid50Min, ci::kRaid50Max, Limits::Own, true, true, true,
     Even::No, Spans::Raid50},
    {7, Listed::WhenSet, 9, "60", NORMAL, ci::kRaid60Min, ci::kRaid60Max, Limits::Own, true, true, true,
     Even::No, Spans::Raid60},
    {12, Listed::WhenClear, 20, "0", TORVANE, ci::kRaid0Min, ci::kRaid0Max, Limits::Own, true, false, false,
     Even::No, Spans::None},
    {13, Listed::WhenSet, 21, "1", TORVANE, ci::kRaid1Min, ci::kRaid1Max, Limits::Own, true, false, false,
     Even::Yes, Spans::None},
    {15, Listed::WhenSet, 22, "1E", TORVANE, ci::kRaid1EMin, ci::kRaid1EMax, Limits::Own, false, false, false,
     Even::UnlessOddRaid1E, Spans::None},
    {14, Listed::WhenSet, 23, "5", TORVANE, ci::kRaid5Min, ci::kRaid5Max, Limits::Own, true, false, false,
     Even::No, Spans::None},
};

const std::uint8_t FIRST_SSCD_RAID_ID = 20;

void addDistribution(Spans spans, std::uint16_t maxDisks, std::uint16_t usableDrives, json::Object& level)
{
    // Spans are worked out for the drives at hand, but never for more than the level allows: 40
    // usable drives and a maximum of 32 give 32.
    const std::uint16_t n = usableDrives < maxDisks ? usableDrives : maxDisks;
    json::Object table;
    switch (spans) {
    case Spans::Raid00:
        getSpanDepthsForRaid00(n, table);
        break;
    case Spans::Raid10:
        getSpanDepthsForRaid10(n, table);
        break;
    case Spans::Raid50:
        getSpanDepthsForRaid50(n, table);
        break;
    case Spans::Raid60:
        getSpanDepthsForRaid60(n, table);
        break;
    // Returns before the table is evaluated, so levels without a span rule get no distribution
    // member.
    case Spans::None:
        return;
    }
    json::Array distribution;
    getPossibleSpanCounts(table, distribution);
    // When no span layout fits, the member is left out instead of being written as an empty array.
    if (!distribution.Empty()) {
        level["physicalDeviceDistribution"] = distribution;
    }
}

} // namespace

// Appends one entry per listed level to raidLevels, in table order, and returns the matching
// offer. The usable drive count affects only the distributions: a level is listed even when there
// are too few drives for it.
RaidLevelOffer buildRaidLevels(const drovex::ConstRecord& ctrlInfo, std::uint16_t usableDrives,
                               json::Array& raidLevels)
{
    LOG_FUNCTION_ENTRY();
    RaidLevelOffer offer;
    const std::uint64_t supported = ctrlInfo.get(ci::kRaidLevelsSupported);
    const bool oddRaid1E = ctrlInfo.get(ci::kAdapterOperationsSupportOddEveninRAID1E) != 0;
    for (const LevelRow& row : LEVELS) {
        const bool bitSet = ((supported >> row.bit) & 1u) != 0;
        // Skips the row when the bit disagrees with its rule. For RAID 00, bit 9 set gives true
        // against false and the row is dropped; bit 9 clear gives false against false and it is
        // kept.
        if (bitSet != (row.listed == Listed::WhenSet)) {
            continue;
        }
        auto minDisks = static_cast<std::uint16_t>(ctrlInfo.get(row.minimum));
        auto maxDisks = static_cast<std::uint16_t>(ctrlInfo.get(row.maximum));
        if (row.limits == Limits::Raid00) {
            // RAID 00 reads the RAID 0 minimum, and its smallest form is two such spans: a minimum
            // of 1 becomes 2.
            minDisks = static_cast<std::uint16_t>(2 * minDisks);
        } else if (row.limits == Limits::Raid10) {
            maxDisks = static_cast<std::uint16_t>(ctrlInfo.get(ci::kMaxArms));
        }
        const bool evenOnly = row.even == Even::Yes || (row.even == Even::UnlessOddRaid1E && !oddRaid1E);

        json::Object level = family::raidLevelEntry(
            {row.raidId, row.level, row.type, static_cast<double>(minDisks), static_cast<double>(maxDisks),
             row.configurable, row.carveable, row.spanned, evenOnly});
        addDistribution(row.spans, maxDisks, usableDrives, level);
        raidLevels.Insert(level);

        // Stored after the adjustment above, so that the later group matching uses the same
        // minimum as the document, such as the doubled one for RAID 00.
        offer.minimumDrives[row.raidId] = static_cast<std::uint8_t>(minDisks);
        if (row.raidId >= FIRST_SSCD_RAID_ID) {
            offer.sscdRaidIds.push_back(row.raidId);
        }
    }
    return offer;
}

} // namespace bk
} // namespace plugins
