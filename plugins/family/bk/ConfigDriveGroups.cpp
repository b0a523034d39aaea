/*
 * Builds the classification groups of the drives from tables of rules. The controller's two mixing
 * flags go with the table of cases to the shared family code, which sorts the usable drives. NVMe
 * and SSD-cache candidates are then filtered afresh from the whole drive list and appended after
 * those groups. The group names and ids set here are read again when the allowed configurations
 * are built.
 */
#include "plugins/family/bk/ConfigDriveGroups.h"

#include "plugins/family/bk/ConfigDriveFilters.h"
#include "plugins/family/common/DriveGroups.h"

#include "controllerlib/records/CtrlInfo.h"
#include "utils/Logger.h"
#include "json/Elements.h"

namespace plugins {
namespace bk {

namespace {

using family::DriveGroupRule;
using family::DriveGroupRules;
using I = family::InterfaceRule;
using O = family::GroupMemberOrder;

namespace ci = drovex::ctrlinfo;

const char* const ANY = "";
const char* const HDD = "ROTATIONAL";
const char* const SSD = "SSD";

// The block size of this family's drive documents is the emulated one.
const family::BlockSizeMember BLOCK_SIZE = family::BlockSizeMember::Emulated;

// The SSD groups of the SATA/SAS mix leave out PCIe drives: they form the NVMe group.
const family::MixingCaseRules MIXING_CASES = {
    {
        {1, "4k", 4096, ANY, I::Any, O::IdFirst},
        {2, "512", 512, ANY, I::NotPcieExactText, O::IdFirst},
    },
    {
        {1, "SAS-4k", 4096, ANY, I::Sas, O::DevicesFirst},
        {2, "SAS-512", 512, ANY, I::Sas, O::DevicesFirst},
        {3, "SATA-4k", 4096, ANY, I::Sata, O::DevicesFirst},
        {4, "SATA-512", 512, ANY, I::Sata, O::DevicesFirst},
    },
    {
        {1, "HDD-4k", 4096, HDD, I::Any, O::DevicesFirst},
        {2, "SSD-512", 512, SSD, I::NotPcie, O::DevicesFirst},
        {3, "SSD-4k", 4096, SSD, I::NotPcie, O::DevicesFirst},
        {4, "HDD-512", 512, HDD, I::Any, O::DevicesFirst},
    },
    {
        {1, "HDD-SAS-512", 512, HDD, I::Sas, O::DevicesFirst},
        {2, "HDD-SAS-4k", 4096, HDD, I::Sas, O::DevicesFirst},
        {3, "HDD-SATA-4k", 4096, HDD, I::Sata, O::DevicesFirst},
        {4, "HDD-SATA-512", 512, HDD, I::Sata, O::DevicesFirst},
        {5, "SSD-SAS-4k", 4096, SSD, I::Sas, O::DevicesFirst},
        {6, "SSD-SAS-512", 512, SSD, I::Sas, O::DevicesFirst},
        {7, "SSD-SATA-4k", 4096, SSD, I::Sata, O::DevicesFirst},
        {8, "SSD-SATA-512", 512, SSD, I::Sata, O::DevicesFirst},
    },
};
// Id 30 lies apart from the ids 1 to 8 of the mixing cases and 20 to 25 of the SSD-cache groups.
// These groups end up in one array, so a new rule needs an id that is not taken there.
const DriveGroupRule NVME = {30, "NVME", 0, ANY, I::Any, O::IdFirst};
// The "SSCD" prefix is more than a label: buildAllowedConfigurations uses it to offer SSD-cache
// levels on these groups and to keep ordinary levels off them.
const DriveGroupRules SSCD_SATA_SAS_MIX = {
    {20, "SSCD-4k", 4096, ANY, I::Any, O::IdFirst},
    {21, "SSCD-512", 512, ANY, I::Any, O::IdFirst},
};
// Without SAS/SATA mixing each block size is split by interface, giving four rules in place of
// two. The ids differ from the mixed table's, so an id tells which table was used.
const DriveGroupRules SSCD_NO_SATA_SAS_MIX = {
    {22, "SSCD-SAS-4k", 4096, SSD, I::Sas, O::DevicesFirst},
    {23, "SSCD-SAS-512", 512, SSD, I::Sas, O::DevicesFirst},
    {24, "SSCD-SATA-4k", 4096, SSD, I::Sata, O::DevicesFirst},
    {25, "SSCD-SATA-512", 512, SSD, I::Sata, O::DevicesFirst},
};

} // namespace

void buildDriveGroups(const drovex::ConstRecord& ctrlInfo, const json::Array& usable,
                      const json::Object& list, json::Array& groups)
{
    LOG_FUNCTION_ENTRY();
    const bool ssdHddMix = ctrlInfo.flag(ci::kPdMixSupportAllowMixSSDHDDInLD);
    const bool sataSasMix = ctrlInfo.flag(ci::kPdMixSupportAllowMixInLD);
    utils::formatted_log_t(utils::DEBUG, "bAllowSSDHDDMix = %1% bAllowSATASASMix = %2%") % ssdHddMix %
        sataSasMix;

    family::appendMixingCaseGroups(ssdHddMix, sataSasMix, MIXING_CASES, BLOCK_SIZE, usable, groups);

    // Taken from the whole list, not from the usable drives, and done whatever the mixing flags
    // say.
    json::Array nvme;
    collectNVMeCandidates(list, nvme);
    family::appendDriveGroup(NVME, BLOCK_SIZE, nvme, groups);

    // A controller reporting a maximum cache size of 0 gets no SSD-cache groups, and so no
    // SSD-cache entries among the allowed configurations. Only the SAS/SATA flag matters for the
    // choice of table; the SSD/HDD flag plays no part, as the candidates are all SSDs.
    if (ctrlInfo.get(ci::kMaxConfigurableSSCSize) != 0) {
        json::Array ssd;
        collectSSDCacheCandidates(list, ssd);
        family::appendDriveGroups(sataSasMix ? SSCD_SATA_SAS_MIX : SSCD_NO_SATA_SAS_MIX, BLOCK_SIZE, ssd,
                                  groups);
    }
}

} // namespace bk
} // namespace plugins
