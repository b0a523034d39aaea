/*
 * Picks the drives that a new configuration can use and cuts drive groups into subgroups of
 * similar size. Classification makes one pass over the drive list, collecting free drives and
 * counting free and configured ones. The size split works on groups that are already built: it
 * sorts each group's drives by coerced size and closes a run whenever a drive is too small for the
 * run's largest one. Subgroup ids run on across all groups of one call.
 */
#include "plugins/family/common/DriveSelection.h"

#include "plugins/family/common/DeviceDocument.h"
#include "plugins/support/MemberReads.h"

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace plugins {
namespace family {

namespace {

const char* const UNCONFIGURED_GOOD = "UNCONFIGURED-GOOD";
const double NEAR_EQUAL_RATIO = 1.1;
const std::uint32_t FIRST_SUBGROUP_ID = 10;

using SizedDrives = std::vector<std::pair<std::uint64_t, const json::UnknownElement*>>;

bool inConfiguration(const std::string& state)
{
    return state == "DEDICATED-HOT-SPARE" || state == "GLOBAL-HOT-SPARE" || state == "ONLINE";
}

// Takes a half-open range: the drive at `last` is left out and starts the next run.
void closeRun(SizedDrives::const_iterator first, SizedDrives::const_iterator last, std::uint32_t groupId,
              json::Array& subgroups)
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

bool isFreeForConfiguration(const json::UnknownElement& drive)
{
    return support::textAt(drive, "properties", "state") == UNCONFIGURED_GOOD &&
           !support::booleanAt(drive, "properties", "isForeign");
}

// Both counts are added to and never reset, so the caller sets their starting values. A drive that
// is neither free, online nor a hot spare adds to neither count.
void classifyDrives(const json::Object& list, const DriveClassRule& rule, json::Array& freeDrives,
                    // The free and configured counts it writes: one counting pass.
                    // NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
                    std::uint32_t& free, std::uint32_t& configured)
{
    for (const json::UnknownElement& drive : support::arrayAt(list, "values")) {
        if (rule.usableOnly && !support::booleanAt(drive, "properties", "isUsable")) {
            continue;
        }
        if (isFreeForConfiguration(drive)) {
            freeDrives.Insert(drive);
            ++free;
        } else if (inConfiguration(support::textAt(drive, "properties", "state")) &&
                   !(rule.skipExposedEpd && support::textAt(drive, "properties", "exposedAs") == "EPD")) {
            ++configured;
        }
    }
}

void splitDrivesBySize(const json::Array& groups, SubgroupNumbering numbering, json::Array& subgroups)
{
    std::set<std::uint32_t> usedIds;
    if (numbering.skipIdsInUse) {
        for (const json::UnknownElement& group : groups) {
            usedIds.insert(static_cast<std::uint32_t>(support::numberAt(group, "groupId")));
        }
    }
    std::uint32_t nextId = FIRST_SUBGROUP_ID;
    // Gives the next unused id and moves past it. With 10 and 12 in use, the first two calls give
    // 11 and 13. With no ids collected, the loop never runs.
    auto takeId = [&usedIds, &nextId]() {
        while (usedIds.count(nextId) != 0) {
            ++nextId;
        }
        return nextId++;
    };

    for (const json::UnknownElement& group : groups) {
        const json::UnknownElement* members = json::find<json::UnknownElement>(group, "physicalDevices");
        if (members == nullptr || !members->Is<json::Array>()) {
            continue;
        }
        SizedDrives bySize;
        for (const json::UnknownElement& drive : members->CastTo<json::Array>()) {
            // Keeps a pointer to the drive instead of a copy, so sorting moves only small pairs;
            // the group has to stay unchanged until its last run is closed.
            bySize.emplace_back(coercedBlocks(drive), &drive);
        }
        if (bySize.empty()) {
            continue;
        }
        // Stable, so drives of equal size keep the order they had in the group.
        std::stable_sort(bySize.begin(), bySize.end(),
                         [](const auto& a, const auto& b) { return a.first > b.first; });
        auto runStart = bySize.cbegin();
        double reference = static_cast<double>(runStart->first);
        for (auto it = bySize.cbegin() + 1; it != bySize.cend(); ++it) {
            const double size = static_cast<double>(it->first);
            // Compares with the run's largest drive, not the previous one, so small steps cannot
            // add up. Sizes 1000, 950, 900, 880 give two runs: 1000 is within 1.1 * 950 = 1045 but
            // above 1.1 * 900 = 990, so 900 starts a new run, which 880 joins. Drives of size 0
            // end up in a run of their own.
            if (reference <= NEAR_EQUAL_RATIO * size) {
                continue;
            }
            closeRun(runStart, it, takeId(), subgroups);
            runStart = it;
            reference = size;
        }
        // The loop closes a run only when it meets the drive after it, so the last run is still
        // open here. A group with a single drive gets its only subgroup from this call.
        closeRun(runStart, bySize.cend(), takeId(), subgroups);
    }
}

} // namespace family
} // namespace plugins
