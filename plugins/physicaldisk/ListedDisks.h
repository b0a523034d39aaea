#pragma once

// The disks that a controller's drive list (GET .../physicalDevices) shows:
// the list answers the document of each, the controller documents sum their
// records without building those documents.

#include "plugins/support/PhysicalDeviceList.h"

#include "hubrex_export.h"

#include <cstdint>
#include <vector>

namespace plugins {
namespace physicaldisk {

// The device id of every entry of the disk type, in the list's order.
HUBREX_EXPORT std::vector<std::uint16_t> listedDiskIds(const PhysicalDeviceList& list);

} // namespace physicaldisk
} // namespace plugins
