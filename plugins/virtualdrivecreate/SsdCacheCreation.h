#pragma once

// The SSD-cache virtual drive: a request whose "virtualDrives" name a drive
// of type "TORVANE2" gets new arrays (one per span of its "driveGroup"),
// one SSD-cache logical drive per element of "virtualDrives" (64 KiB
// stripe, the SSD-cache flag set) and its dedicated spares, added to a
// Brimlok controller's configuration with one addConfigurationData. The
// configuration lock is held from the configuration read to the answer of
// the add.

#include "plugins/model/DriveGroupCreationRequest.h"
#include "plugins/model/HandlerSteps.h"
#include "plugins/model/NewConfiguration.h"
#include "plugins/support/Reply.h"

#include "json/Elements.h"

#include "hubrex_export.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace plugins {
namespace virtualdrivecreate {

// "" when the SSD-cache drives of `request` (read with the keys
// "driveGroup", "virtualDrives", "spares") fit the records, else why not:
// no spans or no drives, more than 8 spans, span counts other than the
// drives divided by the span count, more than 32 drives per span, spares
// for more than 16 arrays, a name over 15 characters, RAID 1 over an odd
// count above 2 per span; SPAN_COUNT_UNREADABLE for a "spanDrives" entry
// that is no number, met before any other refusal of the spans.
HUBREX_EXPORT std::string checkSsdCacheRequest(const model::DriveGroupCreationRequest& request);
inline constexpr const char* SPAN_COUNT_UNREADABLE = "Error. A span's drive count is no number";

// Where the logical drives of an SSD-cache request go.
struct SsdCacheLayout {
    std::vector<std::uint16_t> arrayRefs; // the new arrays, one per span
    std::uint64_t spanBlocks = 0;         // the first new array's size
    // The target ids the controller names in use (slot 107), when it
    // answered; otherwise the ids come from the configuration alone.
    bool usedIdsRead = false;
    std::vector<std::uint8_t> usedIds;
};

// The number of logical drives `layout` still finds target ids for.
HUBREX_EXPORT std::size_t freeSsdCacheTargetIds(model::TargetIdTable targetIds, const SsdCacheLayout& layout);

// One logical drive per virtual drive of `request`: its own free target id
// (taken out of `targetIds`), the name, the write policy of the "BK"
// vocabulary masked with 0x13, the requested level (17 for RAID 1 over an
// even count above 2, qualifier 3 for RAID 5), stripe code 7, every span
// the span blocks rounded down to 128, the SSD-cache flag; std::nullopt
// for a write policy the vocabulary does not hold.
HUBREX_EXPORT std::optional<std::vector<model::LogicalDriveLayout>>
fillTorvaneLdConfig(const model::DriveGroupCreationRequest& request, const SsdCacheLayout& layout,
                    model::TargetIdTable& targetIds);

// The whole request, answered through `reply`: 201 {0, "success"} when the
// controller took the configuration.
HUBREX_EXPORT http::HTTPCommand::HTTPStatus_ createTorvaneVirtualDrive(const model::HandlerTarget& target,
                                                                       std::uint16_t controllerId,
                                                                       const json::Object& request,
                                                                       support::Reply& reply);

} // namespace virtualdrivecreate
} // namespace plugins
