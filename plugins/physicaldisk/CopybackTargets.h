#pragma once

// The drives of a controller that may receive a copyback from a source drive:
// unconfigured-good drives that are not foreign or unusable, at least as
// large as the source's array needs, that mix with the array's drives as the
// controller allows (or, for an SSD-cache array, that are SSDs fit for it),
// and on which no erase runs and that may serve a logical drive.
//
// Reads the configuration and the drive list through the command table, and
// the drive records from the set the requests share while the controller's
// records stay as they were (plugins/model/SharedRecords.h), else through
// the command table too; all of them through the context's memo when it has
// one; gives both lists back on every path; throws nothing. A
// failed read ends the search with no destination, except in the last pass,
// which keeps the destinations confirmed before it.

#include "plugins/model/DriveContext.h"

#include "controllerlib/RecordAccess.h"

#include "hubrex_export.h"

#include <cstdint>
#include <string>
#include <vector>

namespace plugins {
namespace physicaldisk {

// The destinations in the order of the controller's drive list.
HUBREX_EXPORT std::vector<std::uint16_t> getEligibleCopyBackDrives(const model::DriveContext& context,
                                                                   const drovex::ConstRecord& controller,
                                                                   const drovex::ConstRecord& source);

// The destination drive of a copyback start, named in the form the
// descriptor offers it: `prefix` + "/servers/" + the request's server +
// "/controllers/" + the request's controller + "/physicalDevices/" + a drive
// id up to 65535. Names and the server are compared without regard to case
// (request paths arrive lower-cased), the controller by value. False for
// anything else.
HUBREX_EXPORT bool copybackDestination(const std::string& uri, const std::string& prefix,
                                       const std::string& serverId, std::uint32_t controllerId,
                                       std::uint16_t& destination);

} // namespace physicaldisk
} // namespace plugins
