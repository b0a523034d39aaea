/*
 * Marks the target ids held by the configuration's logical drives in a table sized by the
 * controller's maximum, then lists the unmarked ones.
 */
#include "plugins/model/AvailableTargetIds.h"

#include "controllerlib/records/CtrlInfo.h"
#include "json/Elements.h"

#include <cstddef>
#include <vector>

namespace plugins {
namespace model {

json::Array availableTargetIds(const drovex::ConstRecord& info, const support::ConfigDataView& config)
{
    std::vector<bool> used(static_cast<std::size_t>(info.get(drovex::ctrlinfo::kMaxLDs)), false);
    for (std::size_t i = 0; i < config.logicalDriveCount(); ++i) {
        const std::size_t id = config.logicalDrive(i).targetId();
        // An id at or past the maximum has no slot; without this test the write would run past the
        // vector.
        if (id < used.size()) {
            used[id] = true;
        }
    }
    json::Array ids;
    for (std::size_t id = 0; id < used.size(); ++id) {
        if (!used[id]) {
            ids.Insert(json::Number(static_cast<double>(id)));
        }
    }
    return ids;
}

} // namespace model
} // namespace plugins
