#pragma once

// The devices a controller reports in its physical-device list, sorted by
// kind: disks (type 0), tape drives (1), CD-ROM drives (5), enclosures (13)
// and backplanes (31); any other type is left out.
//
// An enclosure with a partner enclosure is kept only when its own enclosure
// id equals the reference: the enclosure of the last disk before it in the
// list, or, before any disk, the enclosure of the first disk (or, when that
// disk lies in none, of the first enclosure that has a partner). A backplane
// is kept when the probe finds at least one disk in it.

#include "plugins/framework/ElementIds.h"
#include "plugins/support/PhysicalDeviceList.h"

#include "hubrex_export.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace plugins {
namespace model {

struct DeviceSummary {
    std::vector<std::uint16_t> disks;
    std::vector<std::uint16_t> enclosures;
    std::vector<std::uint16_t> backplanes;
    std::vector<std::uint16_t> tapeDrives;
    std::vector<std::uint16_t> cdRoms;
};

// Whether the backplane holds at least one disk: a backplane's device id is
// the enclosure id its disks name.
using BackplaneProbe = std::function<bool(ids::Enclosure backplane)>;

// Reads the drive record of the device into `record` (zeros of
// drovex::pdinfo::kSize bytes); 0 or the status of the read.
using DriveRecordRead = std::function<int(ids::Device device, std::vector<std::uint8_t>& record)>;

// Reads the device list (released again on every way out) and the drive
// records the sorting needs; 0, or the status of the first read that failed
// (the summary is then incomplete and not to be used).
HUBREX_EXPORT int summariseDevices(const _COMMAND_HELPER_INFO& table, ids::Controller controller,
                                   const std::string& serverId, const std::string& sessionId,
                                   const BackplaneProbe& holdsDisks, DeviceSummary& summary);

// The same over the entries of a device list already read, the drive
// records read by `readDrive`.
HUBREX_EXPORT int summariseDevices(const std::vector<PhysicalDeviceList::Entry>& entries,
                                   const DriveRecordRead& readDrive, const BackplaneProbe& holdsDisks,
                                   DeviceSummary& summary);

} // namespace model
} // namespace plugins
