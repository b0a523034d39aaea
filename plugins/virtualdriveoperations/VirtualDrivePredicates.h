#pragma once

// The controller reads every operation of a virtual drive makes, and the
// questions several of them ask: whether the drive holds the host's
// operating system, the controller's generation, whether an SSD cache
// serves the drive and whether the controller is a software-RAID one. The
// questions answer false when they cannot find out, except the
// operating-system one, which a destructive operation must not take for a
// "no" (see holdsOperatingSystem).

#include "plugins/virtualdriveoperations/OperationRules.h"
#include "plugins/virtualdriveoperations/VirtualDriveFrame.h"

#include "json/Object.h"

#include <cstdint>
#include <string>
#include <vector>

namespace plugins {
namespace vdops {

// Slot 101: the drive's LDInfo record (zeroed first); returns the status.
int readLdInfo(const VirtualDriveRequest& request, std::vector<std::uint8_t>& ldInfo);
// Slot 2: the controller's CtrlInfo record (zeroed first); returns the status.
int readCtrlInfo(const VirtualDriveRequest& request, std::vector<std::uint8_t>& ctrlInfo);

// Slot 2: whether the controller reports point-in-time progress
// (adapterOperations2 bit 21); returns the status of the read.
int readPointInTime(const VirtualDriveRequest& request, bool& pointInTime);

// True when the drive holds the operating system, and also when that could
// not be checked (a failed read of slot 105 or 106); the reason is logged.
bool holdsOperatingSystem(const VirtualDriveRequest& request);

// Slot 1: "BK", "GX2", "GX3", "ZQ" or "YGV"; empty when it cannot be read.
std::string controllerGeneration(const VirtualDriveRequest& request);
// The same asked with session text `session`, without the log lines.
std::string generationName(const VirtualDriveRequest& request, const std::string& session);

// Slots 127 and 129: the drive is in the controller's SSD-cache list.
bool associatedToCache(const VirtualDriveRequest& request);

// Slot 2: the controller's product name is one of the software-RAID products.
bool softwareRaidController(const VirtualDriveRequest& request);

// The controller facts of the request's controller, each read when asked.
ControllerFacts controllerFacts(const VirtualDriveRequest& request);

// The sequence number of the drive's reference (LDInfo bytes 2-3).
std::uint16_t sequenceOf(const std::vector<std::uint8_t>& ldInfo);

} // namespace vdops
} // namespace plugins
