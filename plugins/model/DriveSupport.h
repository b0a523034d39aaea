#pragma once

// What other plugins learn about a drive to group it with others (the
// support resource), and the drive's serial number and temperature read
// through the SCSI pass-through.

#include "controllerlib/RecordAccess.h"
#include "plugins/framework/ElementIds.h"

#include "hubrex_export.h"

#include <cstdint>
#include <string>

struct _COMMAND_HELPER_INFO;

namespace plugins {
namespace model {

// The drive's mixing group: a 16-bit sum of mediaType (unless the
// controller allows SSDs and rotational drives in one logical drive), the
// interface code + 3 (unless it allows interfaces to mix) and the user-data
// block size. Drives with equal groups may share a logical drive.
HUBREX_EXPORT std::uint16_t mixingGroup(const drovex::ConstRecord& drive,
                                        const drovex::ConstRecord& controller);

// The serial number of a unit-serial-number page (256 bytes): its N bytes
// after byte 3, at most 32 and never past the page, up to a NUL, with all
// white space removed; "N/A" when nothing is left.
HUBREX_EXPORT std::string serialNumberOfPage(const drovex::ConstRecord& page);

// The drive's serial number read with slot 67; "N/A" when the read fails.
HUBREX_EXPORT std::string readSerialNumber(const _COMMAND_HELPER_INFO& table, ids::Controller controllerId,
                                           ids::Device deviceId, const std::string& serverId,
                                           const std::string& sessionId);

// The drive's current temperature in degrees Celsius read with slot 68; 0
// when the read fails.
HUBREX_EXPORT std::uint8_t readTemperature(const _COMMAND_HELPER_INFO& table, ids::Controller controllerId,
                                           ids::Device deviceId, const std::string& serverId,
                                           const std::string& sessionId);

} // namespace model
} // namespace plugins
