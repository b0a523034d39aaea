#pragma once

// The drive, virtual-drive and drive-group counts of the Brimlok controller
// document, the enclosure and backplane count, and the storage sizes that
// the hardware section shows.

#include "plugins/family/common/BKDocumentContext.h"

#include "json/Builder.h"

#include "hubrex_export.h"

#include <cstdint>

namespace plugins {
namespace bk {

// Counts the enclosures (types 2 and 4) and backplanes (type 3) into the
// counters; 0 or the status of the failing read.
HUBREX_EXPORT int getEnclosureAndBackplaneCount(BKControllerAccess& access, std::uint16_t& enclosures,
                                                std::uint16_t& backplanes);

// The sizes and drive counts of the configuration, from the drive list.
struct ConfigurationInfo {
    std::uint64_t totalBlocks = 0; // of all disks
    std::uint64_t usedBlocks = 0;  // of the online disks that are not EPD
    std::uint64_t torvaneGB = 0;   // the current SSC size
    std::int32_t foreign = 0;
    std::int32_t unconfigured = 0; // unconfigured good, not foreign
};

// 0, or the status of the drive list (then `configuration` is left as it is).
HUBREX_EXPORT int readConfigurationInfo(BKControllerAccess& access, ConfigurationInfo& configuration);
// The members of "storage": "total", "usable", "used", "torvane", "free".
HUBREX_EXPORT void writeStorage(const ConfigurationInfo& configuration, json::ObjectBuilder& storage);
// Writes "storage", "foreignPDCount" and "unconfiguredPhysicalDiskCount";
// 0, or the status of the drive list (then nothing is written).
HUBREX_EXPORT int getConfigurationInfo(BKControllerAccess& access, json::Object& target);

// "physicalDevicesCount", "virtualDrivesCount", "driveGroupsCount". False
// when the logical-drive list cannot be read: the failure is in "status"
// and the document ends there.
HUBREX_EXPORT bool writeCounts(BKDocumentContext& context, json::ObjectBuilder& properties);

} // namespace bk
} // namespace plugins
