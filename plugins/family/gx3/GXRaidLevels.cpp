/*
 * Turns a controller's info record and its free drives into the RAID levels on offer, the disk
 * groups and the pairs of both that can be configured. buildRaidLevels comes first: its result
 * carries the level entries and the minimum drive count per level id, and both configuration
 * builders loop over those minimums. buildDiskGroups picks one set of grouping rules from the
 * controller's two mixing flags. simpleConfigurations adds the possible sizes, worked out by the
 * populate functions of GXConfigurationOptions. Results are new values, and no state is kept
 * between calls.
 */
#include "plugins/family/gx3/GXRaidLevels.h"

#include "plugins/family/common/DeviceDocument.h"
#include "plugins/family/common/SpanTables.h"
#include "plugins/family/gx3/GXConfigurationOptions.h"

#include "controllerlib/records/CtrlInfo.h"
#include "utils/Logger.h"
#include "json/Elements.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace plugins {
namespace gx {

namespace {

using drovex::BitField;
using drovex::ConstRecord;
namespace ctrlinfo = drovex::ctrlinfo;

const char* const GROUP_ID = "groupId";
const char* const GROUP_NAME = "groupName";
const char* const PHYSICAL_DEVICES = "physicalDevices";
const char* const RAID_ID = "raidId";
const char* const ROTATIONAL = "ROTATIONAL";
const char* const SSD = "SSD";
const char* const SAS = "sas";
const char* const SATA = "sata";
// Compared as written, while the two names above are matched against lower-cased text.
const char* const PCIE = "PCIe";
constexpr std::uint64_t BLOCK_4K = 4096;
constexpr std::uint64_t BLOCK_512 = 512;

// Must differ from the ids in RAID_LEVEL_ROWS, because the minimums are keyed by id and a shared
// one would be overwritten.
constexpr std::uint8_t RAID_10_ID = 3;
constexpr std::uint8_t RAID_10_MIN = 4;
constexpr std::uint8_t RAID_10_MAX = 16;
constexpr std::uint8_t SETTING_ID = 1;

// Ties a level to its bits in the controller info: `offered` is read as a flag, `fewest` and
// `most` as numbers of drives. A level whose limits come from the record is added as one more row.
struct RaidLevelRow {
    std::uint8_t id;
    const char* name;
    BitField offered;
    BitField fewest;
    BitField most;
};

const RaidLevelRow RAID_LEVEL_ROWS[] = {
    {0, "0", ctrlinfo::kRaidLevelsRaidLevel0, ctrlinfo::kRaid0Min, ctrlinfo::kRaid0Max},
    {1, "1", ctrlinfo::kRaidLevelsRaidLevel1, ctrlinfo::kRaid1Min, ctrlinfo::kRaid1Max},
    {2, "1E", ctrlinfo::kRaidLevelsRaidLevel1E, ctrlinfo::kRaid1EMin, ctrlinfo::kRaid1EMax},
};

// Fills the members common to all levels; buildRaidLevels adds the span distribution to the RAID
// 10 entry afterwards.
json::Object raidLevelEntry(std::uint8_t id, const char* name, std::uint64_t fewest, std::uint64_t most,
                            bool spanned, bool evenOnly)
{
    json::Object entry;
    entry[RAID_ID] = json::Number(id);
    entry["raidLevel"] = json::String(name);
    entry["displayRaidLevel"] = json::String(name);
    entry["type"] = json::String("NORMAL");
    entry["minDisks"] = json::Number(static_cast<double>(fewest));
    entry["maxDisks"] = json::Number(static_cast<double>(most));
    entry["isConfigurable"] = json::Boolean(true);
    entry["isCarveable"] = json::Boolean(false);
    entry["isSpanned"] = json::Boolean(spanned);
    entry["isPhysicalDeviceCountEvenOnly"] = json::Boolean(evenOnly);
    return entry;
}

// Within this unnamed namespace this and the next two functions hide the ones of the same name
// from GXConfigurationOptions.h. An unqualified call placed after the unnamed namespace, still in
// gx, would be ambiguous.
std::uint64_t blockSizeOf(const json::UnknownElement& drive)
{
    return family::countMember(drive, {"properties", "physicalBlockSize"});
}

std::string mediaOf(const json::UnknownElement& drive)
{
    return family::textMember(drive, {"properties", "type", "media"});
}

std::string interfaceOf(const json::UnknownElement& drive)
{
    return family::textMember(drive, {"properties", "type", "interface"});
}

// Takes its text by value and changes that copy. The character goes in as unsigned char because
// std::tolower is undefined for negative values other than EOF.
std::string lowerCase(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// One disk group: its rule on media ("" any), interface ("" any; lower-cased
// compare) and block size.
struct GroupRule {
    std::uint8_t id;
    const char* name;
    const char* media;
    // Has to be lower case itself, since only the drive's side of the comparison is converted.
    const char* interfaceName;
    std::uint64_t blockSize;
};

// Ids count within one table only: id 2 is "SAS-512" here but "SSD-512" in the next table, so an
// id has meaning only together with the mixing flags that chose the table.
const GroupRule SAS_SATA_GROUPS[] = {
    {1, "SAS-4k", "", SAS, BLOCK_4K},
    {2, "SAS-512", "", SAS, BLOCK_512},
    {3, "SATA-4k", "", SATA, BLOCK_4K},
    {4, "SATA-512", "", SATA, BLOCK_512},
};
const GroupRule MEDIA_GROUPS[] = {
    {1, "HDD-4k", ROTATIONAL, "", BLOCK_4K},
    {2, "SSD-512", SSD, "", BLOCK_512},
    {3, "SSD-4k", SSD, "", BLOCK_4K},
    {4, "HDD-512", ROTATIONAL, "", BLOCK_512},
};
const GroupRule MEDIA_AND_INTERFACE_GROUPS[] = {
    {1, "HDD-SAS-512", ROTATIONAL, SAS, BLOCK_512}, {2, "HDD-SAS-4k", ROTATIONAL, SAS, BLOCK_4K},
    {3, "HDD-SATA-4k", ROTATIONAL, SATA, BLOCK_4K}, {4, "HDD-SATA-512", ROTATIONAL, SATA, BLOCK_512},
    {5, "SSD-SAS-4k", SSD, SAS, BLOCK_4K},          {6, "SSD-SAS-512", SSD, SAS, BLOCK_512},
    {7, "SSD-SATA-4k", SSD, SATA, BLOCK_4K},        {8, "SSD-SATA-512", SSD, SATA, BLOCK_512},
};

// Media is compared exactly, the interface without regard to case: a 4096-byte "SSD" drive on
// "SAS" meets "SSD-SAS-4k". A PCIe drive meets no rule that names an interface, but can meet those
// of MEDIA_GROUPS.
bool meets(const GroupRule& rule, const json::UnknownElement& drive)
{
    return blockSizeOf(drive) == rule.blockSize && (*rule.media == '\0' || mediaOf(drive) == rule.media) &&
           (*rule.interfaceName == '\0' || lowerCase(interfaceOf(drive)) == rule.interfaceName);
}

// The rule is a plain function pointer, so a lambda passed here cannot capture anything.
json::Array drivesMeeting(const json::Array& freeDrives, bool (*rule)(const json::UnknownElement&))
{
    json::Array drives;
    for (const json::UnknownElement& drive : freeDrives) {
        if (rule(drive)) {
            drives.Insert(drive);
        }
    }
    return drives;
}

// Both mixes allowed: the members come in the order id, name, drives.
void appendMixedGroups(const json::Array& freeDrives, json::Array& groups)
{
    struct Mixed {
        std::uint8_t id;
        const char* name;
        bool (*rule)(const json::UnknownElement&);
    };
    // The 4k rule looks at the block size alone, so a PCIe drive with 4096-byte blocks is in that
    // group, while one with 512-byte blocks is in neither.
    const Mixed mixed[] = {
        {1, "4k", [](const json::UnknownElement& d) { return blockSizeOf(d) == BLOCK_4K; }},
        {2, "512",
         [](const json::UnknownElement& d) {
             const std::string interfaceName = interfaceOf(d);
             utils::formatted_log_t(utils::DEBUG, "PD strInterfaceType:%1%") % interfaceName;
             // compare gives 0 for equal texts, so a logged 0 marks a PCIe drive, which the 512
             // group leaves out.
             utils::formatted_log_t(
                 utils::DEBUG,
                 "strInterfaceType.compare(constants::JsonConstants::PD_INTF_TYPE_NVME_PCIE):%1%") %
                 interfaceName.compare(PCIE);
             return blockSizeOf(d) == BLOCK_512 && interfaceName != PCIE;
         }},
    };
    for (const Mixed& m : mixed) {
        json::Object group;
        group[GROUP_ID] = json::Number(m.id);
        group[GROUP_NAME] = json::String(m.name);
        group[PHYSICAL_DEVICES] = drivesMeeting(freeDrives, m.rule);
        groups.Insert(group);
    }
}

// N is deduced from the table, so a new row needs no change here. A group is appended even when no
// drive meets its rule; allowedConfigurations later drops it for each level with a minimum above
// 0.
template <std::size_t N>
void appendRuleGroups(const GroupRule (&rules)[N], const json::Array& freeDrives, json::Array& groups)
{
    for (const GroupRule& rule : rules) {
        json::Array drives;
        for (const json::UnknownElement& drive : freeDrives) {
            if (meets(rule, drive)) {
                drives.Insert(drive);
            }
        }
        json::Object group;
        group[PHYSICAL_DEVICES] = drives;
        group[GROUP_ID] = json::Number(rule.id);
        group[GROUP_NAME] = json::String(rule.name);
        groups.Insert(group);
    }
}

// A group without a drive array counts as 0 drives instead of failing, and so falls below each
// minimum above 0.
std::uint32_t driveCountOf(const json::UnknownElement& group)
{
    const json::Object& object = group;
    json::Object::const_iterator drives = object.Find(PHYSICAL_DEVICES);
    return drives == object.end() || !drives->element.Is<json::Array>()
               ? 0
               : static_cast<std::uint32_t>(drives->element.CastTo<json::Array>().Size());
}

std::uint8_t groupIdOf(const json::UnknownElement& group)
{
    const json::Object& object = group;
    json::Object::const_iterator id = object.Find(GROUP_ID);
    if (id == object.end() || !id->element.Is<json::Number>()) {
        return 0;
    }
    // Keeps the low 8 bits of the id: 10 stays 10, while 266 would also read as 10.
    return static_cast<std::uint8_t>(static_cast<std::int32_t>(id->element.CastTo<json::Number>().Value()));
}

} // namespace

// The table's levels depend on the controller's flags; RAID 10 is added in each case, with fixed
// limits of 4 and 16 drives.
RaidLevelChoices buildRaidLevels(const ConstRecord& ctrlInfo, std::uint32_t freeDriveCount)
{
    RaidLevelChoices choices;
    const bool oddRaid1E = ctrlInfo.flag(ctrlinfo::kAdapterOperationsSupportOddEveninRAID1E);
    for (const RaidLevelRow& row : RAID_LEVEL_ROWS) {
        // A level not offered gets neither an entry nor a minimum, which also keeps it out of both
        // configuration lists.
        if (!ctrlInfo.flag(row.offered)) {
            continue;
        }
        // RAID 0 takes any count and RAID 1 even counts only. For 1E the controller decides:
        // support for odd counts turns the even-only rule off.
        bool evenOnly = row.id != 0;
        if (row.id == 2) {
            utils::formatted_log_t(utils::DEBUG, "ctrl_info  supportOddEveninRAID1E %1%") %
                (oddRaid1E ? 1 : 0);
            evenOnly = !oddRaid1E;
        }
        const std::uint64_t fewest = ctrlInfo.get(row.fewest);
        choices.raidLevels.Insert(
            raidLevelEntry(row.id, row.name, fewest, ctrlInfo.get(row.most), false, evenOnly));
        // Stored under the id, not the row's position, since the configuration builders look up
        // the level's name by this key.
        choices.minimums[row.id] = static_cast<std::uint8_t>(fewest);
    }
    json::Object raid10 = raidLevelEntry(RAID_10_ID, "10", RAID_10_MIN, RAID_10_MAX, true, true);
    choices.minimums[RAID_10_ID] = RAID_10_MIN;
    json::Object spanTable;
    // Caps the table at the drives at hand: 9 free drives stop it at 9, 40 stop it at 16. The type
    // is spelled out because the two arguments differ in type and std::min could not deduce one.
    family::buildSpanTable(family::RAID10_SPANS, std::min<std::uint32_t>(RAID_10_MAX, freeDriveCount),
                           spanTable);
    json::Array distribution;
    family::possibleSpanCounts(spanTable, distribution);
    // Without a possible span count the member is left out altogether, not stored as an empty
    // array.
    if (!distribution.Empty()) {
        raid10["physicalDeviceDistribution"] = distribution;
    }
    choices.raidLevels.Insert(raid10);
    return choices;
}

// Groups are split by whatever may not be mixed. If only SSD with HDD is allowed, drives are
// separated by interface; if only SATA with SAS, by media; if neither, by both. Block sizes are
// kept apart in each case.
json::Array buildDiskGroups(const ConstRecord& ctrlInfo, const json::Array& freeDrives)
{
    const bool ssdHddMix = ctrlInfo.flag(ctrlinfo::kPdMixSupportAllowMixSSDHDDInLD);
    const bool sataSasMix = ctrlInfo.flag(ctrlinfo::kPdMixSupportAllowMixInLD);
    utils::formatted_log_t(utils::DEBUG, "bAllowSSDHDDMix = %1% bAllowSATASASMix = %2%") %
        (ssdHddMix ? 1 : 0) % (sataSasMix ? 1 : 0);
    json::Array groups;
    if (ssdHddMix && sataSasMix) {
        appendMixedGroups(freeDrives, groups);
    } else if (ssdHddMix) {
        appendRuleGroups(SAS_SATA_GROUPS, freeDrives, groups);
    } else if (sataSasMix) {
        appendRuleGroups(MEDIA_GROUPS, freeDrives, groups);
    } else {
        appendRuleGroups(MEDIA_AND_INTERFACE_GROUPS, freeDrives, groups);
    }
    return groups;
}

// Pairs each level with each group that is large enough: a group of 3 drives is listed for a
// minimum of 2 but not for one of 4. The list runs level by level, with the groups in their given
// order within each.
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

// For 7 drives of size S, RAID 10 gives one element with options of 4 and 6 drives (2S and 3S); a
// second virtual drive would need 8.
json::Array simpleConfigurations(const ConstRecord& ctrlInfo, const RaidLevelChoices& levels,
                                 const json::Array& sizeGroups)
{
    json::Array simple;
    for (const auto& level : levels.minimums) {
        const std::string name = family::raidLevelName(level.first, levels.raidLevels);
        for (const json::UnknownElement& group : sizeGroups) {
            const std::uint32_t drives = driveCountOf(group);
            const json::Object& object = group;
            const double smallest = family::smallestCoercedBlocks(object[PHYSICAL_DEVICES]);
            // Each option size is a multiple of the smallest drive, so a smallest of 0 would offer
            // nothing but empty virtual drives.
            if (drives < level.second || smallest == 0) {
                continue;
            }
            json::Array options;
            // The builder is chosen by level name, not id. The minimum is read from the record
            // again, and one of 0, which passes the check above, makes the populate function
            // throw.
            if (name == "0") {
                populateStripedPossibleSizes(drives, smallest, options,
                                             static_cast<std::uint8_t>(ctrlInfo.get(ctrlinfo::kRaid0Min)), 0);
            } else if (name == "1") {
                populateRaid1PossibleSizes(drives, smallest, options,
                                           static_cast<std::uint8_t>(ctrlInfo.get(ctrlinfo::kRaid1Min)));
            } else if (name == "1E") {
                // 1E and 10 share one builder and differ in the last argument: 1E lists odd drive
                // counts, 10 even ones.
                populateMirroredPossibleSizes(drives, smallest, options,
                                              static_cast<std::uint8_t>(ctrlInfo.get(ctrlinfo::kRaid1EMin)),
                                              false);
            } else if (name == "10") {
                populateMirroredPossibleSizes(drives, smallest, options, RAID_10_MIN, true);
            } else {
                // A name without a builder, an empty one included, gives no entry at all.
                continue;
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
