/*
 * Reduces a controller's drive list to the device ids of its disk-type entries; when no entry
 * matches, the result is empty.
 */
#include "plugins/physicaldisk/ListedDisks.h"

namespace plugins {
namespace physicaldisk {

std::vector<std::uint16_t> listedDiskIds(const PhysicalDeviceList& list)
{
    std::vector<std::uint16_t> ids;
    for (const PhysicalDeviceList::Entry& entry : list.entries()) {
        if (entry.scsiDevType == drovex::pdlist::kScsiTypeDisk) {
            ids.push_back(entry.deviceId);
        }
    }
    return ids;
}

} // namespace physicaldisk
} // namespace plugins
