/*
 * Pairs RAID levels with drive groups for two lists of the configuration document. One list holds
 * plain id triples: a level and a group match when the group has at least the level's minimum
 * number of drives, and SSD-cache levels match only SSD-cache groups. The other holds creation
 * plans for the levels with text 0, 1, 5 and 6: a subgroup's drive count and smallest drive size
 * go to a striped or a mirror routine, which enumerates the possible layouts. Both lists take
 * levels and minimums from a RaidLevelOffer, so that must be filled first.
 */
#include "plugins/family/bk/ConfigAllowedConfigurations.h"

#include "plugins/family/bk/ConfigSpanRules.h"
#include "plugins/support/MemberReads.h"

#include "controllerlib/records/CtrlInfo.h"
#include "utils/Conversion.h"
#include "utils/Logger.h"
#include "json/Elements.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace plugins {
namespace bk {

namespace {

namespace ci = drovex::ctrlinfo;

// RAID ids from here up are SSD-cache levels. The value must agree with the constant of the same
// name in ConfigRaidLevels.cpp, which decides what goes into sscdRaidIds.
const std::uint8_t FIRST_SSCD_RAID_ID = 20;
const std::size_t MOST_VIRTUAL_DRIVES = 64;
const std::uint32_t BLOCK_SIZE = 512;

// What the sections read of a group: its drives, its id and whether it is an SSD-cache group.
struct GroupFacts {
    std::size_t driveCount;
    std::int64_t groupId;
    bool sscd;
    // Borrowed from the group element, so it may be used only while that group exists; null when
    // "physicalDevices" is missing or is not an array.
    const json::UnknownElement* drives;
};

GroupFacts factsOf(const json::UnknownElement& group)
{
    const json::UnknownElement* drives = json::find<json::UnknownElement>(group, "physicalDevices");
    if (drives != nullptr && !drives->Is<json::Array>()) {
        drives = nullptr;
    }
    // A group without a usable drive list counts as having 0 drives. SSD-cache groups are
    // recognised by the first four characters of their name alone, so the names given in
    // ConfigDriveGroups.cpp must keep the "SSCD" prefix.
    return {drives == nullptr ? 0 : drives->CastTo<json::Array>().Size(),
            static_cast<std::int64_t>(support::numberAt(group, "groupId")),
            support::textAt(group, "groupName").compare(0, 4, "SSCD") == 0, drives};
}

// RAID level, group and setting: the three ids of one entry, written in its order.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
json::Object allowedEntry(std::uint8_t raidId, std::int64_t groupId, int settingId)
{
    json::Object entry;
    entry["raidId"] = json::Number(raidId);
    entry["groupId"] = json::Number(static_cast<double>(groupId));
    entry["settingId"] = json::Number(settingId);
    return entry;
}

// The fraction of a block is lost in the cast to an unsigned integer; callers pass an already
// floored, non-negative count.
json::Object sizeOfBlocks(double blocks)
{
    double value = 0;
    std::string unit;
    utils::Conversion::convertSizeInBlocksToSuitableUnitsUsingBlocks(static_cast<std::uint64_t>(blocks),
                                                                     value, unit, BLOCK_SIZE);
    json::Object size;
    size["value"] = json::Number(value);
    size["unit"] = json::String(unit);
    return size;
}

// One option of k virtual drives with its three parallel arrays.
struct Option {
    json::Array sizes;
    json::Array spares;
    json::Array counts;

    // Appends to all three arrays at once, because index i of each describes the same choice: its
    // size, whether a spare fits and its drives per group.
    void add(double blocks, bool spare, std::size_t drives)
    {
        sizes.Insert(sizeOfBlocks(blocks));
        spares.Insert(json::Boolean(spare));
        counts.Insert(json::Number(static_cast<double>(drives)));
    }
    json::Object object(std::size_t virtualDrives) const
    {
        json::Object option;
        option["virtualDriveCount"] = json::Number(static_cast<double>(virtualDrives));
        option["possibleSize"] = sizes;
        option["isSpareAllowed"] = spares;
        option["physicalDevicePerDriveGroup"] = counts;
        return option;
    }
};

std::size_t maximumDrives(const drovex::ConstRecord& ctrlInfo, drovex::BitField maximum)
{
    return static_cast<std::size_t>(ctrlInfo.get(maximum));
}

} // namespace

void buildAllowedConfigurations(const RaidLevelOffer& offer, const json::Array& groups, bool sscdWriteBack,
                                json::Array& allowed)
{
    LOG_FUNCTION_ENTRY();
    for (const auto& level : offer.minimumDrives) {
        for (const json::UnknownElement& group : groups) {
            const GroupFacts facts = factsOf(group);
            // Ordinary levels go on ordinary groups only. A group with exactly the minimum number
            // of drives is accepted: 3 drives pass a minimum of 3, while 2 do not.
            if (facts.sscd || level.first >= FIRST_SSCD_RAID_ID || facts.driveCount < level.second) {
                continue;
            }
            allowed.Insert(allowedEntry(level.first, facts.groupId, 1));
        }
    }
    // A second pass over the levels, so that the SSD-cache entries follow all the ordinary ones in
    // the list.
    for (const auto& level : offer.minimumDrives) {
        const bool sscdLevel = std::find(offer.sscdRaidIds.begin(), offer.sscdRaidIds.end(), level.first) !=
                               offer.sscdRaidIds.end();
        if (!sscdLevel) {
            continue;
        }
        // Setting 3 needs write-back support and a level other than id 20, the SSD-cache RAID 0.
        // With write-back on, id 21 therefore gets 3 and id 20 stays at 2; with it off, both get
        // 2.
        const int settingId = sscdWriteBack && level.first != FIRST_SSCD_RAID_ID ? 3 : 2;
        for (const json::UnknownElement& group : groups) {
            const GroupFacts facts = factsOf(group);
            if (facts.sscd && facts.driveCount >= level.second) {
                allowed.Insert(allowedEntry(level.first, facts.groupId, settingId));
            }
        }
    }
}

// The levels and the subgroups: two lists of the same controller.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
void buildAllowedSimpleConfigurations(const RaidLevelOffer& offer, const json::Array& raidLevels,
                                      const json::Array& subgroups, const drovex::ConstRecord& ctrlInfo,
                                      bool ygv, json::Array& simple)
{
    LOG_FUNCTION_ENTRY();
    utils::formatted_log_t(utils::DEBUG, "isYGVController:%1%") % ygv;
    // Each pair of level and subgroup yields at most one entry, which carries the options for all
    // its virtual-drive counts. The ygv flag is passed on as noSpare, so when it is set no option
    // offers a spare.
    for (const auto& level : offer.minimumDrives) {
        for (const json::UnknownElement& group : subgroups) {
            const GroupFacts facts = factsOf(group);
            if (facts.sscd || level.first >= FIRST_SSCD_RAID_ID || facts.driveCount < level.second) {
                continue;
            }
            const double smallest = getMinimumPhysicalDeviceSize(facts.drives->CastTo<json::Array>());
            // With a smallest size of 0 each computed virtual drive would have size 0, so the
            // subgroup gets no plan.
            if (smallest == 0) {
                continue;
            }
            json::Array options;
            // The choice below goes by level text, not by id. SSD-cache levels share texts such as
            // "0" and "5" with ordinary ones, so the id test above has to come first.
            const std::string text = getRaidLevelFromRaidId(level.first, raidLevels);
            const std::size_t n = facts.driveCount;
            // The drive count is capped by the controller's limit before the layouts are
            // enumerated. The last two figures before ygv are the fewest drives per group and the
            // parity drives: 1 and 0 here, 3 and 1 for RAID 5, 3 and 2 for RAID 6.
            if (text == "0") {
                populateSimpleConfigOptions(std::min(n, maximumDrives(ctrlInfo, ci::kRaid0Max)), smallest,
                                            options, 1, 0, ygv);
            } else if (text == "1") {
                populateMirrorSimpleConfigOptions(std::min(n, maximumDrives(ctrlInfo, ci::kRaid1EMax)),
                                                  smallest, options, 2, true, true, ygv);
            } else if (text == "5") {
                populateSimpleConfigOptions(std::min(n, maximumDrives(ctrlInfo, ci::kRaid5Max)), smallest,
                                            options, 3, 1, ygv);
            } else if (text == "6") {
                populateSimpleConfigOptions(std::min(n, maximumDrives(ctrlInfo, ci::kRaid6Max)), smallest,
                                            options, 3, 2, ygv);
            } else {
                // Other texts, such as "1E", "00" or "10", have no simple plan and produce no
                // entry.
                continue;
            }
            json::Object entry;
            entry["options"] = options;
            entry["raidId"] = json::Number(level.first);
            entry["groupId"] = json::Number(static_cast<double>(facts.groupId));
            simple.Insert(entry);
        }
    }
}

// Drive count and smallest size: read from one drive group.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
void populateSimpleConfigOptions(std::size_t driveCount, double smallestBlocks, json::Array& options,
                                 // Fewest drives and parity drives: the two figures of one RAID level.
                                 // NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
                                 std::size_t minimumDrives, std::size_t parityDrives, bool noSpare)
{
    LOG_FUNCTION_ENTRY();
    // Guards the division below.
    if (minimumDrives == 0) {
        return;
    }
    // Each virtual drive needs its own group of minimumDrives, which bounds k. With 7 drives and a
    // minimum of 3, k runs from 1 to 2; with fewer drives than the minimum no option is added.
    const std::size_t most = std::min(driveCount / minimumDrives, MOST_VIRTUAL_DRIVES);
    for (std::size_t k = 1; k <= most; ++k) {
        Option option;
        // Integer division: the remainder belongs to no group. 7 drives with k = 2 give groups of
        // at most 3.
        const std::size_t perGroup = driveCount / k;
        for (std::size_t m = minimumDrives; m <= perGroup; ++m) {
            // A spare needs a level with parity and a group that could hold more than m drives.
            // For 7 drives and k = 1, m = 3 to 6 allow a spare and m = 7 does not.
            const bool spare = !noSpare && parityDrives != 0 && perGroup != m;
            // The subtraction is unsigned, so parityDrives must not exceed minimumDrives. Four
            // RAID 5 drives of 1000 blocks give (4 - 1) * 1000 = 3000 blocks.
            option.add(std::floor(static_cast<double>(m - parityDrives) * smallestBlocks), spare, m);
        }
        options.Insert(option.object(k));
    }
}

// Drive count and smallest size: read from one drive group.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
void populateMirrorSimpleConfigOptions(std::size_t driveCount, double smallestBlocks, json::Array& options,
                                       std::size_t minimumDrives, bool spare, bool evenOnly, bool noSpare)
{
    LOG_FUNCTION_ENTRY();
    if (minimumDrives == 0) {
        return;
    }
    const std::size_t most = std::min(driveCount / minimumDrives, MOST_VIRTUAL_DRIVES);
    for (std::size_t k = 1; k <= most; ++k) {
        utils::formatted_log_t(utils::DEBUG, "SVD i= %1%") % (k - 1);
        Option option;
        // Kept as a fraction, unlike the striped case, so that a remainder counts towards a spare.
        // 7 drives with k = 3 give 2.33, which exceeds m = 2 and allows a spare although whole
        // groups of 3 do not fit.
        const double share = static_cast<double>(driveCount) / static_cast<double>(k);
        // Position of the next choice in the option's arrays; used only for the log.
        std::size_t written = 0;
        for (std::size_t m = minimumDrives; m <= driveCount / k; ++m) {
            // Odd counts are passed over, not rounded: with up to 7 drives per group and a minimum
            // of 2, the choices are 2, 4 and 6.
            if (evenOnly && m % 2 != 0) {
                continue;
            }
            const bool spareAvailable = !noSpare && spare && share > static_cast<double>(m);
            // Checked once, so that the four messages are not formatted on each round when debug
            // output is off.
            if (utils::formatted_log_t::writes(utils::DEBUG)) {
                utils::formatted_log_t(utils::DEBUG, "SVD idx  %1% , count = %2%") % written % m;
                utils::formatted_log_t(utils::DEBUG, "SVD (double)totalPdCount/(double)(i+1) = %1%") % share;
                utils::formatted_log_t(utils::DEBUG, "SVD res = %1%") % (share - static_cast<double>(m));
                utils::formatted_log_t(utils::DEBUG, "SVD isSpareAvailable = %1%") % spareAvailable;
            }
            // Half the drives of a mirror hold data.
            const std::size_t dataDrives = m / 2;
            option.add(std::floor(static_cast<double>(dataDrives) * smallestBlocks), spareAvailable, m);
            ++written;
        }
        options.Insert(option.object(k));
    }
}

} // namespace bk
} // namespace plugins
