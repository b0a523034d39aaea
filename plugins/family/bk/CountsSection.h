#pragma once

// The drive, virtual-drive and drive-group counts of the Brimlok controller
// document, the enclosure and backplane count, and the storage sizes that
// the hardware section shows.

#include "plugins/family/common/BKDocumentContext.h"
#include "plugins/family/common/GX3StorageCounts.h"

#include "json/Builder.h"

#include "hubrex_export.h"

#include <cstdint>

namespace plugins {
namespace bk {

// Counts the enclosures (types 2 and 4) and backplanes (type 3) into the
// counters; 0 or the status of the failing read.
HUBREX_EXPORT int getEnclosureAndBackplaneCount(BKControllerAccess& access, std::uint16_t& enclosures,
                                                std::uint16_t& backplanes);

// The sizes and drive counts of the configuration, from the drive list, as
// gx3::writeStorage writes them: the sums of all disks (the used size only
// of the online disks that are not EPD), "torvane" the current SSC size and
// a size of 0 in KB. 0, or the status of the drive list (then `sizes` is
// left as it is).
HUBREX_EXPORT int readConfigurationInfo(BKControllerAccess& access, gx3::StorageSizes& sizes);
// Writes "storage", "foreignPDCount" and "unconfiguredPhysicalDiskCount";
// 0, or the status of the drive list (then nothing is written).
HUBREX_EXPORT int getConfigurationInfo(BKControllerAccess& access, json::Object& target);

// "physicalDevicesCount", "virtualDrivesCount", "driveGroupsCount". False
// when the logical-drive list cannot be read: the failure is in "status"
// and the document ends there.
HUBREX_EXPORT bool writeCounts(BKDocumentContext& context, json::ObjectBuilder& properties);

} // namespace bk
} // namespace plugins
