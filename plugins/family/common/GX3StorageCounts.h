#pragma once

// The counts that other resources compute for the GX3 documents: disks,
// enclosures and backplanes from the physical-devices summary and the
// enclosure list, and the storage totals of the controller's drives.

#include "plugins/family/common/BKControllerAccess.h"

#include "controllerlib/RecordAccess.h"

#include "json/Builder.h"
#include "json/Object.h"

#include "hubrex_export.h"

#include <string>

namespace plugins {
namespace gx3 {

// "physicalDiskCount", "enclosureCount" and "backPlaneCount" into `out`;
// 500 when the device summary answers no counts (`out` unchanged), else 200.
HUBREX_EXPORT http::HTTPCommand::HTTPStatus_ getDeviceCounts(bk::BKControllerAccess& access,
                                                             json::Object& out,
                                                             const std::string& controllerIdText,
                                                             const std::string& serverId);

// The sums of the drive records a storage summary reads: capacities in
// 512-byte blocks (a drive of 4096-byte blocks counts 8 times its size),
// online capacity as used, foreign drives and unconfigured-good ones.
struct HUBREX_EXPORT StorageSums {
    std::uint64_t total = 0;
    std::uint64_t used = 0;
    std::uint32_t foreign = 0;
    std::uint32_t unconfigured = 0;
    void add(const drovex::ConstRecord& pdInfo);
};

// What "storage" is written from: the sums, the unit of a size of 0 (the
// conversion's own when null) and, for the ZQ document, the current
// SSD-cache size in GB, written as "torvane" in place of "cache" (the total).
struct StorageSizes {
    StorageSums sums;
    const char* zeroUnit = nullptr;
    bool hasTorvane = false;
    double torvaneGB = 0;
};

// The members of "storage": "total", "usable", "used", "cache" or
// "torvane", "free".
HUBREX_EXPORT void writeStorage(const StorageSizes& sizes, json::ObjectBuilder& storage);
// "storage", "foreignPDCount" and "unconfiguredPhysicalDiskCount" into `out`.
HUBREX_EXPORT void writeStorageSummary(const StorageSizes& sizes, json::Object& out);

// The sums over the drives of the controller's drive list, into `sums`:
// 200; the drive list's status when it is not 200; 500 with the status of
// the first drive record that cannot be read in `driveStatus`.
HUBREX_EXPORT http::HTTPCommand::HTTPStatus_ sumListedDrives(bk::BKControllerAccess& access,
                                                             std::uint16_t controllerId,
                                                             const std::string& serverId, StorageSums& sums,
                                                             int& driveStatus);

// "storage", "foreignPDCount" and "unconfiguredPhysicalDiskCount" into
// `out` and 0; the drive list's status when it is not 200; on a drive
// record failure "status" (its description names `uri`) and 500.
HUBREX_EXPORT int getStorageCounts(bk::BKControllerAccess& access, json::Object& out, const std::string& uri,
                                   std::uint16_t controllerId, const std::string& serverId);

} // namespace gx3
} // namespace plugins
