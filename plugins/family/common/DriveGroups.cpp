/*
 * Sorts drives into named groups by testing each drive of a source list against a rule's block
 * size, media and interface. The two mixing flags choose one of four rule lists, and each rule in
 * that list adds one group to the output array. Rules are applied independently of each other, so
 * a drive that meets two rules appears in both groups. The source list is only read, and the
 * output array is appended to without being cleared.
 */
#include "plugins/family/common/DriveGroups.h"

#include "plugins/support/MemberReads.h"

#include "utils/Logger.h"
#include "json/Elements.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace plugins {
namespace family {

namespace {

const char* const PCIE = "PCIe";

std::string lowerCased(std::string text)
{
    // The lambda takes an unsigned char because std::tolower is undefined for negative values,
    // which a plain char can hold for non-ASCII text.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The two PCIe rules differ only in case: "PCIE" passes NotPcieExactText but fails NotPcie. A
// drive with an empty interface text passes both, and fails Sas and Sata.
bool interfaceMatches(InterfaceRule rule, const std::string& text)
{
    switch (rule) {
    case InterfaceRule::Any:
        return true;
    case InterfaceRule::Sas:
        return lowerCased(text) == "sas";
    case InterfaceRule::Sata:
        return lowerCased(text) == "sata";
    case InterfaceRule::NotPcie:
        return lowerCased(text) != "pcie";
    case InterfaceRule::NotPcieExactText:
        return text != PCIE;
    }
    return false;
}

std::uint64_t blockSizeOf(const json::UnknownElement& drive, BlockSizeMember member)
{
    return member == BlockSizeMember::Emulated
               ? support::countAt(drive, "properties", "emulation", "blockSize")
               : support::countAt(drive, "properties", "physicalBlockSize");
}

bool belongs(const DriveGroupRule& rule, BlockSizeMember blockSize, const json::UnknownElement& drive)
{
    const std::string interfaceText = support::textAt(drive, "properties", "type", "interface");
    // Logging comes before the filters, since a drive they reject would otherwise leave no trace.
    if (rule.logInterface) {
        utils::formatted_log_t(utils::DEBUG, "PD strInterfaceType:%1%") % interfaceText;
        utils::formatted_log_t(
            utils::DEBUG, "strInterfaceType.compare(constants::JsonConstants::PD_INTF_TYPE_NVME_PCIE):%1%") %
            interfaceText.compare(PCIE);
    }
    if (rule.blockSize != 0 && blockSizeOf(drive, blockSize) != rule.blockSize) {
        return false;
    }
    // Media is compared with its case, unlike most of the interface rules. The pointer is
    // dereferenced without a check, so a rule for any media needs "" and not null.
    if (*rule.media != '\0' && support::textAt(drive, "properties", "type", "media") != rule.media) {
        return false;
    }
    return interfaceMatches(rule.interface, interfaceText);
}

} // namespace

void appendDriveGroup(const DriveGroupRule& rule, BlockSizeMember blockSize, const json::Array& source,
                      json::Array& groups)
{
    json::Array drives;
    for (const json::UnknownElement& drive : source) {
        if (belongs(rule, blockSize, drive)) {
            drives.Insert(drive);
        }
    }
    json::Object group;
    // Naming the drives here puts them ahead of the id and name; the assignment further down then
    // writes the same drives again.
    if (rule.order == GroupMemberOrder::DevicesFirst) {
        group["physicalDevices"] = drives;
    }
    group["groupId"] = json::Number(rule.groupId);
    group["groupName"] = json::String(rule.name);
    group["physicalDevices"] = drives;
    // Added even when no drive met the rule, so the number of groups depends on the rules alone.
    groups.Insert(group);
}

void appendDriveGroups(const DriveGroupRules& rules, BlockSizeMember blockSize, const json::Array& source,
                       json::Array& groups)
{
    for (const DriveGroupRule& rule : rules) {
        appendDriveGroup(rule, blockSize, source, groups);
    }
}

void appendMixingCaseGroups(bool ssdHddMix, bool sataSasMix, const MixingCaseRules& rules,
                            BlockSizeMember blockSize, const json::Array& drives, json::Array& groups)
{
    if (ssdHddMix && sataSasMix) {
        appendDriveGroups(rules.bothMixes, blockSize, drives, groups);
    } else if (ssdHddMix) {
        appendDriveGroups(rules.ssdHddMixOnly, blockSize, drives, groups);
    } else if (sataSasMix) {
        appendDriveGroups(rules.sataSasMixOnly, blockSize, drives, groups);
    } else {
        appendDriveGroups(rules.noMix, blockSize, drives, groups);
    }
}

} // namespace family
} // namespace plugins
