#pragma once

// The disk groups of a configuration service: the free drives sorted into
// groups of like drives by the rules of the controller's mixing case (SSD
// with HDD, SAS with SATA allowed or not). Every family names its own
// rules; the groups are built the same way.
//
//     const family::MixingCaseRules rules = {bothMixes, ssdHddMixOnly, sataSasMixOnly, noMix};
//     family::appendMixingCaseGroups(ssdHddMix, sataSasMix, rules, family::BlockSizeMember::Physical,
//                                    freeDrives, groups);

#include "json/Array.h"

#include "hubrex_export.h"

#include <cstdint>
#include <vector>

namespace plugins {
namespace family {

// What a group asks of a drive's "properties"."type"."interface".
enum class InterfaceRule {
    Any,
    Sas,              // "sas", in any case
    Sata,             // "sata", in any case
    NotPcie,          // not "pcie", in any case
    NotPcieExactText, // not exactly "PCIe"
};

// The order of a group's members: "groupId", "groupName",
// "physicalDevices", or the drives first.
enum class GroupMemberOrder { IdFirst, DevicesFirst };

struct DriveGroupRule {
    int groupId;
    const char* name;
    std::uint64_t blockSize; // 0: any
    const char* media;       // "": any
    InterfaceRule interface;
    GroupMemberOrder order;
    // The drive's interface text and its comparison with "PCIe" are logged
    // (debug) for every drive the group looks at.
    bool logInterface = false;
};
using DriveGroupRules = std::vector<DriveGroupRule>;

// Where a family reads a drive's block size.
enum class BlockSizeMember {
    Emulated, // "properties"."emulation"."blockSize"
    Physical, // "properties"."physicalBlockSize"
};

// Appends {"groupId", "groupName", "physicalDevices"} (in the rule's order)
// with the drives of `source` that meet the rule, in their order.
HUBREX_EXPORT void appendDriveGroup(const DriveGroupRule& rule, BlockSizeMember blockSize,
                                    const json::Array& source, json::Array& groups);
HUBREX_EXPORT void appendDriveGroups(const DriveGroupRules& rules, BlockSizeMember blockSize,
                                     const json::Array& source, json::Array& groups);

// A family's groups for each mixing case.
struct MixingCaseRules {
    DriveGroupRules bothMixes;
    DriveGroupRules ssdHddMixOnly;
    DriveGroupRules sataSasMixOnly;
    DriveGroupRules noMix;
};

// The groups of the mixing case the two flags name.
HUBREX_EXPORT void appendMixingCaseGroups(bool ssdHddMix, bool sataSasMix, const MixingCaseRules& rules,
                                          BlockSizeMember blockSize, const json::Array& drives,
                                          json::Array& groups);

} // namespace family
} // namespace plugins
