#include "plugins/family/bk/ConfigDriveFilters.h"

#include "plugins/family/bk/DeviceDocument.h"

#include "utils/Logger.h"
#include "json/Elements.h"

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

namespace plugins {
namespace bk {

namespace {

const char* const UNCONFIGURED_GOOD = "UNCONFIGURED-GOOD";
const char* const SSD = "SSD";
const char* const NVME_INTERFACE = "PCIe";
const double NEAR_EQUAL_RATIO = 1.1;
const std::uint32_t FIRST_SUBGROUP_ID = 10;

bool freeForConfiguration(const json::UnknownElement& drive)
{
    return textMember(drive, {"properties", "state"}) == UNCONFIGURED_GOOD &&
           !booleanMember(drive, {"properties", "isForeign"});
}

bool inConfiguration(const std::string& state)
{
    return state == "DEDICATED-HOT-SPARE" || state == "GLOBAL-HOT-SPARE" || state == "ONLINE";
}

// The drives of "values" that pass `test`, in list order.
template <class Test> void collect(const json::Object& list, json::Array& drives, Test test)
{
    for (const json::UnknownElement& drive : arrayMember(list, "values")) {
        if (test(drive)) {
            drives.Insert(drive);
        }
    }
}

void closeRun(std::vector<std::pair<std::uint64_t, const json::UnknownElement*>>::const_iterator first,
              std::vector<std::pair<std::uint64_t, const json::UnknownElement*>>::const_iterator last,
              std::uint32_t groupId, json::Array& subgroups)
{
    json::Array drives;
    for (auto it = first; it != last; ++it) {
        drives.Insert(*it->second);
    }
    json::Object subgroup;
    subgroup["groupId"] = json::Number(groupId);
    subgroup["groupName"] = json::String("UNKNOWN");
    subgroup["physicalDevices"] = drives;
    subgroups.Insert(subgroup);
}

} // namespace

void collectConfigurableDevices(const json::Object& list, json::Array& drives, std::uint16_t& configurable,
                                std::uint16_t& configured)
{
    utils::formatted_log_t(utils::FUNCTION_ENTRY, "plugins::ControllerPluginBK::collectConfigurableDevices");
    for (const json::UnknownElement& drive : arrayMember(list, "values")) {
        if (!booleanMember(drive, {"properties", "isUsable"})) {
            continue;
        }
        if (freeForConfiguration(drive)) {
            drives.Insert(drive);
            ++configurable;
        } else if (inConfiguration(textMember(drive, {"properties", "state"})) &&
                   textMember(drive, {"properties", "exposedAs"}) != "EPD") {
            ++configured;
        }
    }
}

void collectSSDCacheCandidates(const json::Object& list, json::Array& drives)
{
    utils::formatted_log_t(utils::FUNCTION_ENTRY, "plugins::ControllerPluginBK::collectSSDCacheCandidates");
    collect(list, drives, [](const json::UnknownElement& drive) {
        return textMember(drive, {"properties", "type", "media"}) == SSD && freeForConfiguration(drive);
    });
}

void collectNVMeCandidates(const json::Object& list, json::Array& drives)
{
    utils::formatted_log_t(utils::FUNCTION_ENTRY, "plugins::ControllerPluginBK::collectNVMeCandidates");
    collect(list, drives, [](const json::UnknownElement& drive) {
        return textMember(drive, {"properties", "type", "media"}) == SSD &&
               textMember(drive, {"properties", "type", "interface"}) == NVME_INTERFACE &&
               freeForConfiguration(drive);
    });
}

void splitDriveGroupsBySize(const json::Array& groups, json::Array& subgroups)
{
    utils::formatted_log_t(utils::FUNCTION_ENTRY, "plugins::ControllerPluginBK::splitDriveGroupsBySize");
    std::set<std::uint32_t> usedIds;
    for (const json::UnknownElement& group : groups) {
        usedIds.insert(static_cast<std::uint32_t>(numberMember(group, {"groupId"})));
    }
    std::uint32_t nextId = FIRST_SUBGROUP_ID;
    auto takeId = [&usedIds, &nextId]() {
        while (usedIds.count(nextId) != 0) {
            ++nextId;
        }
        return nextId++;
    };

    for (const json::UnknownElement& group : groups) {
        const json::UnknownElement* members = server::memberAt(group, {"physicalDevices"});
        if (members == nullptr || !members->Is<json::Array>()) {
            continue;
        }
        const json::Array& drives = members->CastTo<json::Array>();
        std::vector<std::pair<std::uint64_t, const json::UnknownElement*>> bySize;
        for (const json::UnknownElement& drive : drives) {
            bySize.emplace_back(coercedBlocks(drive), &drive);
        }
        if (bySize.empty()) {
            continue;
        }
        std::stable_sort(bySize.begin(), bySize.end(),
                         [](const auto& a, const auto& b) { return a.first > b.first; });
        auto runStart = bySize.cbegin();
        double reference = static_cast<double>(runStart->first);
        for (auto it = bySize.cbegin() + 1; it != bySize.cend(); ++it) {
            const double size = static_cast<double>(it->first);
            if (reference <= NEAR_EQUAL_RATIO * size) {
                continue;
            }
            closeRun(runStart, it, takeId(), subgroups);
            runStart = it;
            reference = size;
        }
        closeRun(runStart, bySize.cend(), takeId(), subgroups);
    }
}

} // namespace bk
} // namespace plugins
