/*
 * Works out which virtual drives a controller can make, from its CtrlInfo flags and its free
 * drives. buildRaidLevels yields the level list together with a map from RAID id to fewest drives.
 * That map then drives allowedConfigurations and simpleConfigurations, which pair levels with the
 * groups that hold enough drives. Groups travel as JSON objects, so their drive counts and ids are
 * read back from the members. Nothing is kept between calls: the caller passes the results of one
 * step into the next.
 */
#include "plugins/family/common/GXRaidLevels.h"

#include "plugins/family/common/DeviceDocument.h"
#include "plugins/family/common/DriveGroups.h"
#include "plugins/family/common/GXConfigurationOptions.h"
#include "plugins/family/common/RaidLevelEntry.h"
#include "plugins/family/common/SpanTables.h"

#include "controllerlib/records/CtrlInfo.h"
#include "utils/Logger.h"
#include "json/Elements.h"

#include <algorithm>
#include <string>

namespace plugins {
namespace gx {

namespace {

using drovex::BitField;
using drovex::ConstRecord;
namespace ctrlinfo = drovex::ctrlinfo;

const char* const GROUP_ID = "groupId";
const char* const PHYSICAL_DEVICES = "physicalDevices";
const char* const RAID_ID = "raidId";
const char* const ROTATIONAL = "ROTATIONAL";
const char* const SSD = "SSD";
constexpr std::uint64_t BLOCK_4K = 4096;
constexpr std::uint64_t BLOCK_512 = 512;

// RAID 10 has no row in RAID_LEVEL_ROWS: its id follows the rows' 0 to 2, and its drive limits are
// fixed here instead of being read from CtrlInfo.
constexpr std::uint8_t RAID_10_ID = 3;
constexpr std::uint8_t RAID_10_MIN = 4;
constexpr std::uint8_t RAID_10_MAX = 16;
// Must equal the settingId that virtualDriveSettings writes, since allowed configurations refer to
// that profile by this number.
constexpr std::uint8_t SETTING_ID = 1;

struct RaidLevelRow {
    std::uint8_t id;
    const char* name;
    // These three are positions within the CtrlInfo record, not values; buildRaidLevels reads them
    // from the record it is given.
    BitField offered;
    BitField fewest;
    BitField most;
};

// Row order is the order of the levels in the output. A further row also needs a branch for its
// name in simpleConfigurations, which passes over names it does not know.
const RaidLevelRow RAID_LEVEL_ROWS[] = {
    {0, "0", ctrlinfo::kRaidLevelsRaidLevel0, ctrlinfo::kRaid0Min, ctrlinfo::kRaid0Max},
    {1, "1", ctrlinfo::kRaidLevelsRaidLevel1, ctrlinfo::kRaid1Min, ctrlinfo::kRaid1Max},
    {2, "1E", ctrlinfo::kRaidLevelsRaidLevel1E, ctrlinfo::kRaid1EMin, ctrlinfo::kRaid1EMax},
};

// A GX-line level: of type "NORMAL", configurable and not carveable.
json::Object raidLevelEntry(std::uint8_t id, const char* name, std::uint64_t fewest, std::uint64_t most,
                            bool spanned, bool evenOnly)
{
    // The values are matched to RaidLevelFacts by position, and its last four members are all
    // bool, so a changed member order would still compile but swap their meanings.
    return family::raidLevelEntry({id, name, "NORMAL", static_cast<double>(fewest), static_cast<double>(most),
                                   true, false, spanned, evenOnly});
}

using I = family::InterfaceRule;
using O = family::GroupMemberOrder;

const char* const ANY = "";

// The groups of each mixing case; with both mixes allowed the members come
// in the order id, name, drives.
const family::MixingCaseRules MIXING_CASES = {
    {
        {1, "4k", BLOCK_4K, ANY, I::Any, O::IdFirst},
        {2, "512", BLOCK_512, ANY, I::NotPcieExactText, O::IdFirst, true},
    },
    {
        {1, "SAS-4k", BLOCK_4K, ANY, I::Sas, O::DevicesFirst},
        {2, "SAS-512", BLOCK_512, ANY, I::Sas, O::DevicesFirst},
        {3, "SATA-4k", BLOCK_4K, ANY, I::Sata, O::DevicesFirst},
        {4, "SATA-512", BLOCK_512, ANY, I::Sata, O::DevicesFirst},
    },
    {
        {1, "HDD-4k", BLOCK_4K, ROTATIONAL, I::Any, O::DevicesFirst},
        {2, "SSD-512", BLOCK_512, SSD, I::Any, O::DevicesFirst},
        {3, "SSD-4k", BLOCK_4K, SSD, I::Any, O::DevicesFirst},
        {4, "HDD-512", BLOCK_512, ROTATIONAL, I::Any, O::DevicesFirst},
    },
    {
        {1, "HDD-SAS-512", BLOCK_512, ROTATIONAL, I::Sas, O::DevicesFirst},
        {2, "HDD-SAS-4k", BLOCK_4K, ROTATIONAL, I::Sas, O::DevicesFirst},
        {3, "HDD-SATA-4k", BLOCK_4K, ROTATIONAL, I::Sata, O::DevicesFirst},
        {4, "HDD-SATA-512", BLOCK_512, ROTATIONAL, I::Sata, O::DevicesFirst},
        {5, "SSD-SAS-4k", BLOCK_4K, SSD, I::Sas, O::DevicesFirst},
        {6, "SSD-SAS-512", BLOCK_512, SSD, I::Sas, O::DevicesFirst},
        {7, "SSD-SATA-4k", BLOCK_4K, SSD, I::Sata, O::DevicesFirst},
        {8, "SSD-SATA-512", BLOCK_512, SSD, I::Sata, O::DevicesFirst},
    },
};

// A group without a drive array counts as 0 drives and so fails any minimum above 0.
std::uint32_t driveCountOf(const json::UnknownElement& group)
{
    const json::Object& object = group;
    json::Object::const_iterator drives = object.Find(PHYSICAL_DEVICES);
    return drives == object.end() || !drives->element.Is<json::Array>()
               ? 0
               : static_cast<std::uint32_t>(drives->element.CastTo<json::Array>().Size());
}

// Returns 0 for a missing or non-numeric id. Only the low 8 bits survive the casts, so ids have to
// stay within 0 to 255; MIXING_CASES uses 1 to 8.
std::uint8_t groupIdOf(const json::UnknownElement& group)
{
    const json::Object& object = group;
    json::Object::const_iterator id = object.Find(GROUP_ID);
    if (id == object.end() || !id->element.Is<json::Number>()) {
        return 0;
    }
    return static_cast<std::uint8_t>(static_cast<std::int32_t>(id->element.CastTo<json::Number>().Value()));
}

} // namespace

RaidLevelChoices buildRaidLevels(const ConstRecord& ctrlInfo, std::uint32_t freeDriveCount)
{
    RaidLevelChoices choices;
    const bool oddRaid1E = ctrlInfo.flag(ctrlinfo::kAdapterOperationsSupportOddEveninRAID1E);
    for (const RaidLevelRow& row : RAID_LEVEL_ROWS) {
        // A level that is not offered gets neither an entry nor a minimum, which also keeps it out
        // of both configuration lists.
        if (!ctrlInfo.flag(row.offered)) {
            continue;
        }
        // RAID 0 takes odd drive counts and RAID 1 does not; for 1E the controller's flag decides.
        bool evenOnly = row.id != 0;
        if (row.id == 2) {
            utils::formatted_log_t(utils::DEBUG, "ctrl_info  supportOddEveninRAID1E %1%") %
                (oddRaid1E ? 1 : 0);
            evenOnly = !oddRaid1E;
        }
        const std::uint64_t fewest = ctrlInfo.get(row.fewest);
        choices.raidLevels.Insert(
            raidLevelEntry(row.id, row.name, fewest, ctrlInfo.get(row.most), false, evenOnly));
        // The map is sorted by RAID id, so the functions that walk it emit their entries in that
        // order.
        choices.minimums[row.id] = static_cast<std::uint8_t>(fewest);
    }
    json::Object raid10 = raidLevelEntry(RAID_10_ID, "10", RAID_10_MIN, RAID_10_MAX, true, true);
    choices.minimums[RAID_10_ID] = RAID_10_MIN;
    json::Object spanTable;
    // The table ends at 16 drives or at the free drives, whichever is less. With 10 free drives it
    // holds the totals 4, 6, 8 and 10 with span counts [2], [3], [2, 4] and [5].
    family::buildSpanTable(family::RAID10_SPANS, std::min<std::uint32_t>(RAID_10_MAX, freeDriveCount),
                           spanTable);
    json::Array distribution;
    family::possibleSpanCounts(spanTable, distribution);
    // With fewer than 4 free drives the table is empty and the member is left out, but RAID 10 is
    // still listed.
    if (!distribution.Empty()) {
        raid10["physicalDeviceDistribution"] = distribution;
    }
    choices.raidLevels.Insert(raid10);
    return choices;
}

json::Array buildDiskGroups(const ConstRecord& ctrlInfo, const json::Array& freeDrives)
{
    const bool ssdHddMix = ctrlInfo.flag(ctrlinfo::kPdMixSupportAllowMixSSDHDDInLD);
    const bool sataSasMix = ctrlInfo.flag(ctrlinfo::kPdMixSupportAllowMixInLD);
    utils::formatted_log_t(utils::DEBUG, "bAllowSSDHDDMix = %1% bAllowSATASASMix = %2%") %
        (ssdHddMix ? 1 : 0) % (sataSasMix ? 1 : 0);
    json::Array groups;
    // MIXING_CASES holds four rule lists: split by block size alone, then also by interface, by
    // media, or by both, giving 2, 4, 4 or 8 groups.
    family::appendMixingCaseGroups(ssdHddMix, sataSasMix, MIXING_CASES, family::BlockSizeMember::Physical,
                                   freeDrives, groups);
    return groups;
}

// Ordered by RAID id, then by the order of the groups. With minimums of 1 for RAID 0 and 4 for
// RAID 10, a group of three drives is paired with RAID 0 but not with RAID 10.
json::Array allowedConfigurations(const RaidLevelChoices& levels, const json::Array& diskGroups)
{
    json::Array allowed;
    for (const auto& level : levels.minimums) {
        for (const json::UnknownElement& group : diskGroups) {
            if (driveCountOf(group) >= level.second) {
                json::Object entry;
                entry[RAID_ID] = json::Number(level.first);
                entry[GROUP_ID] = json::Number(groupIdOf(group));
                entry["settingId"] = json::Number(SETTING_ID);
                allowed.Insert(entry);
            }
        }
    }
    return allowed;
}

std::optional<json::Array> simpleConfigurations(const ConstRecord& ctrlInfo, const RaidLevelChoices& levels,
                                                const json::Array& sizeGroups)
{
    json::Array simple;
    for (const auto& level : levels.minimums) {
        // The builder is chosen by level name, found by id in raidLevels, so both parts of levels
        // have to come from the same buildRaidLevels call.
        const std::string name = family::raidLevelName(level.first, levels.raidLevels);
        for (const json::UnknownElement& group : sizeGroups) {
            const std::uint32_t drives = driveCountOf(group);
            const json::Object& object = group;
            const double smallest = family::smallestCoercedBlocks(object[PHYSICAL_DEVICES]);
            // A group that is too small or has no known drive size is passed over without failing
            // the call.
            if (drives < level.second || smallest == 0) {
                continue;
            }
            json::Array options;
            bool built = true;
            if (name == "0") {
                // The fewest drives are read from the record again, so ctrlInfo has to be the one
                // levels was built from.
                built = populateStripedPossibleSizes(
                    drives, smallest, options, static_cast<std::uint8_t>(ctrlInfo.get(ctrlinfo::kRaid0Min)),
                    0);
            } else if (name == "1") {
                built = populateRaid1PossibleSizes(
                    drives, smallest, options, static_cast<std::uint8_t>(ctrlInfo.get(ctrlinfo::kRaid1Min)));
            } else if (name == "1E") {
                built = populateMirroredPossibleSizes(
                    drives, smallest, options, static_cast<std::uint8_t>(ctrlInfo.get(ctrlinfo::kRaid1EMin)),
                    false);
            } else if (name == "10") {
                // Shares its builder with 1E; the last argument tells the two apart, and the
                // minimum is the fixed one.
                built = populateMirroredPossibleSizes(drives, smallest, options, RAID_10_MIN, true);
            } else {
                continue;
            }
            // One failed build ends the whole call and drops the entries gathered so far.
            if (!built) {
                return std::nullopt;
            }
            json::Object entry;
            entry["options"] = options;
            entry[RAID_ID] = json::Number(level.first);
            entry[GROUP_ID] = json::Number(groupIdOf(group));
            simple.Insert(entry);
        }
    }
    return simple;
}

} // namespace gx
} // namespace plugins
