#include "plugins/family/bk/ConfigDriveGroups.h"

#include "plugins/family/bk/ConfigDriveFilters.h"
#include "plugins/family/common/DeviceDocument.h"

#include "controllerlib/records/CtrlInfo.h"
#include "utils/Logger.h"
#include "json/Elements.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

namespace plugins {
namespace bk {

namespace {

using family::numberMember;
using family::textMember;

namespace ci = drovex::ctrlinfo;

enum class Interface { Any, Sas, Sata, NotPcie, NotPcieExactText };
enum class Order { IdFirst, DevicesFirst };

// One classification group: which drives of its source it takes.
struct GroupRule {
    int groupId;
    const char* name;
    int blockSize;     // 0: any
    const char* media; // "": any
    Interface interface;
    Order order;
};

const char* const ANY = "";
const char* const HDD = "ROTATIONAL";
const char* const SSD = "SSD";

const GroupRule BOTH_MIXES[] = {
    {1, "4k", 4096, ANY, Interface::Any, Order::IdFirst},
    {2, "512", 512, ANY, Interface::NotPcieExactText, Order::IdFirst},
};
const GroupRule SSD_HDD_MIX_ONLY[] = {
    {1, "SAS-4k", 4096, ANY, Interface::Sas, Order::DevicesFirst},
    {2, "SAS-512", 512, ANY, Interface::Sas, Order::DevicesFirst},
    {3, "SATA-4k", 4096, ANY, Interface::Sata, Order::DevicesFirst},
    {4, "SATA-512", 512, ANY, Interface::Sata, Order::DevicesFirst},
};
const GroupRule SATA_SAS_MIX_ONLY[] = {
    {1, "HDD-4k", 4096, HDD, Interface::Any, Order::DevicesFirst},
    {2, "SSD-512", 512, SSD, Interface::NotPcie, Order::DevicesFirst},
    {3, "SSD-4k", 4096, SSD, Interface::NotPcie, Order::DevicesFirst},
    {4, "HDD-512", 512, HDD, Interface::Any, Order::DevicesFirst},
};
const GroupRule NO_MIX[] = {
    {1, "HDD-SAS-512", 512, HDD, Interface::Sas, Order::DevicesFirst},
    {2, "HDD-SAS-4k", 4096, HDD, Interface::Sas, Order::DevicesFirst},
    {3, "HDD-SATA-4k", 4096, HDD, Interface::Sata, Order::DevicesFirst},
    {4, "HDD-SATA-512", 512, HDD, Interface::Sata, Order::DevicesFirst},
    {5, "SSD-SAS-4k", 4096, SSD, Interface::Sas, Order::DevicesFirst},
    {6, "SSD-SAS-512", 512, SSD, Interface::Sas, Order::DevicesFirst},
    {7, "SSD-SATA-4k", 4096, SSD, Interface::Sata, Order::DevicesFirst},
    {8, "SSD-SATA-512", 512, SSD, Interface::Sata, Order::DevicesFirst},
};
const GroupRule NVME = {30, "NVME", 0, ANY, Interface::Any, Order::IdFirst};
const GroupRule SSCD_SATA_SAS_MIX[] = {
    {20, "SSCD-4k", 4096, ANY, Interface::Any, Order::IdFirst},
    {21, "SSCD-512", 512, ANY, Interface::Any, Order::IdFirst},
};
const GroupRule SSCD_NO_SATA_SAS_MIX[] = {
    {22, "SSCD-SAS-4k", 4096, SSD, Interface::Sas, Order::DevicesFirst},
    {23, "SSCD-SAS-512", 512, SSD, Interface::Sas, Order::DevicesFirst},
    {24, "SSCD-SATA-4k", 4096, SSD, Interface::Sata, Order::DevicesFirst},
    {25, "SSCD-SATA-512", 512, SSD, Interface::Sata, Order::DevicesFirst},
};

std::string lowerCased(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool interfaceMatches(Interface rule, const std::string& text)
{
    const std::string lower = lowerCased(text);
    switch (rule) {
    case Interface::Any:
        return true;
    case Interface::Sas:
        return lower == "sas";
    case Interface::Sata:
        return lower == "sata";
    case Interface::NotPcie:
        return lower != "pcie";
    case Interface::NotPcieExactText:
        return text != "PCIe";
    }
    return false;
}

bool belongs(const GroupRule& rule, const json::UnknownElement& drive)
{
    if (rule.blockSize != 0 && static_cast<std::int64_t>(numberMember(
                                   drive, {"properties", "emulation", "blockSize"})) != rule.blockSize) {
        return false;
    }
    if (*rule.media != '\0' && textMember(drive, {"properties", "type", "media"}) != rule.media) {
        return false;
    }
    return interfaceMatches(rule.interface, textMember(drive, {"properties", "type", "interface"}));
}

void appendGroup(const GroupRule& rule, const json::Array& source, json::Array& groups)
{
    json::Array drives;
    for (const json::UnknownElement& drive : source) {
        if (belongs(rule, drive)) {
            drives.Insert(drive);
        }
    }
    json::Object group;
    if (rule.order == Order::DevicesFirst) {
        group["physicalDevices"] = drives;
    }
    group["groupId"] = json::Number(rule.groupId);
    group["groupName"] = json::String(rule.name);
    group["physicalDevices"] = drives;
    groups.Insert(group);
}

template <std::size_t N>
void appendGroups(const GroupRule (&rules)[N], const json::Array& source, json::Array& groups)
{
    for (const GroupRule& rule : rules) {
        appendGroup(rule, source, groups);
    }
}

} // namespace

void buildDriveGroups(const drovex::ConstRecord& ctrlInfo, const json::Array& usable,
                      const json::Object& list, json::Array& groups)
{
    utils::formatted_log_t(utils::FUNCTION_ENTRY, "plugins::ControllerPluginBK::buildDriveGroups");
    const bool ssdHddMix = ctrlInfo.flag(ci::kPdMixSupportAllowMixSSDHDDInLD);
    const bool sataSasMix = ctrlInfo.flag(ci::kPdMixSupportAllowMixInLD);
    utils::formatted_log_t(utils::DEBUG, "bAllowSSDHDDMix = %1% bAllowSATASASMix = %2%") % ssdHddMix %
        sataSasMix;

    if (ssdHddMix && sataSasMix) {
        appendGroups(BOTH_MIXES, usable, groups);
    } else if (ssdHddMix) {
        appendGroups(SSD_HDD_MIX_ONLY, usable, groups);
    } else if (sataSasMix) {
        appendGroups(SATA_SAS_MIX_ONLY, usable, groups);
    } else {
        appendGroups(NO_MIX, usable, groups);
    }

    json::Array nvme;
    collectNVMeCandidates(list, nvme);
    appendGroup(NVME, nvme, groups);

    if (ctrlInfo.get(ci::kMaxConfigurableSSCSize) != 0) {
        json::Array ssd;
        collectSSDCacheCandidates(list, ssd);
        if (sataSasMix) {
            appendGroups(SSCD_SATA_SAS_MIX, ssd, groups);
        } else {
            appendGroups(SSCD_NO_SATA_SAS_MIX, ssd, groups);
        }
    }
}

} // namespace bk
} // namespace plugins
