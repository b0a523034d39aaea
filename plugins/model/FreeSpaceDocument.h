#pragma once

// The pieces of a free-space document (a hole of a drive group where a new
// virtual drive can be placed), shared by the free-space lists and the
// resource of one free space: the usable size of a hole at the drive
// group's RAID level over all its spans, the drive group's settings copied
// from its own document, and the links.

#include "plugins/framework/ElementIds.h"
#include "plugins/model/ControllerReads.h"
#include "plugins/model/DriveGroupRead.h"
#include "plugins/support/ConfigDataView.h"

#include "json/Elements.h"

#include "hubrex_export.h"

#include <cstdint>
#include <string>
#include <vector>

namespace plugins {
namespace model {

// The array reference of a drive group's scan entry: "arrayRef" of its first
// span, cut to 16 bits.
HUBREX_EXPORT ids::Array arrayRefOf(const json::UnknownElement& entry);

// The hole indexes of the drive group's array in the configuration.
HUBREX_EXPORT std::vector<std::uint32_t> holesOf(const json::UnknownElement& entry,
                                                 const support::ConfigDataView& config);

// The usable free blocks of hole `hole` (0 for an index that is no hole)
// times the drive group's span count, and the block size of the array's
// first drive (0 when its record cannot be read: 512 bytes).
struct FreeSize {
    std::uint64_t blocks = 0;
    std::uint32_t blockSize = 0;
};
HUBREX_EXPORT FreeSize freeSizeOf(const json::UnknownElement& entry, const support::ConfigDataView& config,
                                  ids::Hole hole, const ControllerReads& reads);

// {"free": {"value", "unit", "512blocks"}}: the size in the largest unit
// that keeps the value at 1 or more ("KB" for 0).
HUBREX_EXPORT json::Object sizeObject(const FreeSize& size);

// The drive group's settings that a free space shows: the nine members of
// the drive group's properties (null when missing) when its document was
// read, else "type" "NORMAL".
HUBREX_EXPORT void copyDriveGroupSettings(json::Object& properties, const DriveGroupRead& driveGroup);

// {"driveGroup": <prefix>/servers/S/controllers/C/driveGroups/G, "controller":
// <prefix>/servers/S/controllers/C}
HUBREX_EXPORT json::Object freeSpaceUris(const std::string& serverId, const std::string& controllerText,
                                         const std::string& driveGroupText);

// What names one free space: its URI and display id, and the path values of
// its drive group's link.
struct FreeSpaceNames {
    std::string uri;
    std::string displayId;
    std::string serverId;
    std::string controllerText;
    std::string driveGroupText;
};

// The "value" of the resource of one free space, hole `hole` of the drive
// group of scan entry `entry`, its settings copied from the drive group's
// document as read.
HUBREX_EXPORT json::Object freeSpaceValue(const FreeSpaceNames& names, const json::UnknownElement& entry,
                                          const support::ConfigDataView& config, ids::Hole hole,
                                          const ControllerReads& reads, const DriveGroupRead& driveGroup);

} // namespace model
} // namespace plugins
