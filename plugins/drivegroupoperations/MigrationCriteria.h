#pragma once

// The migration criteria of a drive group: the RAID levels it can migrate to
// and how many drives each migration may add and remove, from the group's
// current primary level, its member count, the number of candidate drives
// and the controller's limits (CtrlInfo). A pure computation.

#include "controllerlib/RecordAccess.h"
#include "json/Array.h"

#include "hubrex_export.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace plugins {
namespace dgops {

struct MigrationCriterion {
    std::string raidLevel; // "0", "1", "5" or "6"
    std::uint32_t addMin = 0, addMax = 0, removeMin = 0, removeMax = 0;
    bool operator==(const MigrationCriterion& o) const
    {
        return raidLevel == o.raidLevel && addMin == o.addMin && addMax == o.addMax &&
               removeMin == o.removeMin && removeMax == o.removeMax;
    }
};

// The criteria in the order "0", "1", "5", "6"; none for a level other than
// 0, 1, 5, 6 and 17 (17 only when the controller offers it).
HUBREX_EXPORT std::vector<MigrationCriterion> migrationCriteria(std::uint16_t currentLevel,
                                                                std::uint16_t members,
                                                                std::uint16_t candidates,
                                                                const drovex::ConstRecord& ctrlInfo);

// True when a criterion of `criteria` has the level `raidLevel` (its decimal
// text) and admits `added` drives added and `removed` drives removed, each
// within its bounds.
HUBREX_EXPORT bool admitsMigration(const std::vector<MigrationCriterion>& criteria, std::uint8_t raidLevel,
                                   std::size_t added, std::size_t removed);

// Appends each criterion as {"raidLevel", "addPhysicalDevices" {"min", "max"},
// "removePhysicalDevices" {"min", "max"}}.
HUBREX_EXPORT void appendCriteria(const std::vector<MigrationCriterion>& criteria, json::Array& out);

} // namespace dgops
} // namespace plugins
