#pragma once

// What the free-hole resources take of the array scan for one drive group:
// its array references in span order and its RAID level text, and the
// first logical-drive record of the group in the configuration (its level
// and qualifier).

#include "plugins/framework/RequestTarget.h"
#include "plugins/model/FreeSpaceReference.h"
#include "plugins/model/HealthIssue.h"
#include "plugins/support/ConfigDataView.h"
#include "plugins/support/Reply.h"

#include "hubrex_export.h"

#include <cstdint>
#include <string>
#include <vector>

namespace plugins {
namespace model {

struct ScannedDriveGroup {
    std::vector<ids::Array> arrays; // its spans' arrays, in span order
    std::string raidLevel;
};

// The drive group numbered `number` (compared on its low 8 bits; 256 and
// above match none) in the controller's scan; false when there is none.
HUBREX_EXPORT bool findScannedDriveGroup(const std::string& serverId, const std::string& controllerText,
                                         const std::string& sessionId, ids::DriveGroup number,
                                         ScannedDriveGroup& group);
// The same, answering Reply::driveGroupNotScanned on `reply` when there is none.
HUBREX_EXPORT bool scannedDriveGroup(const std::string& serverId, const std::string& controllerText,
                                     const std::string& sessionId, ids::DriveGroup number,
                                     ScannedDriveGroup& group, support::Reply& reply);

// The first logical-drive record with a span on one of `arrays`;
// false when the drive group carries none.
HUBREX_EXPORT bool firstLogicalDriveOf(const support::ConfigDataView& config,
                                       const std::vector<ids::Array>& arrays, std::uint8_t& primaryLevel,
                                       std::uint8_t& qualifier);

// The display id of the drive group that holds the free space `space`,
// through the free-space and drive-group documents as their resources
// answer session `sessionId` on paths of `serverId` built from the parsed
// ids; false when either is not answered or the free space names a drive
// group of another controller. The documents' health issues read their
// operations through `operations`.
HUBREX_EXPORT bool driveGroupDisplayId(const std::string& serverId, ids::Controller controllerId,
                                       const std::string& sessionId,
                                       const support::RecommendedOperations& operations,
                                       FreeSpaceReference space, ids::DriveGroup& displayId);

// The first element of the request's "parameters" whose member `key` is a
// non-empty text; nullptr when none is, "parameters" missing or no array
// included.
HUBREX_EXPORT const json::UnknownElement* firstElementNaming(const json::Object& request, const char* key);

// True when at most one element of the request's "parameters" names `key`
// (as firstElementNaming reads it); false, refused on `reply` 400 {2} with
// a second status that names the count, when more do: the creation builds
// one free space's virtual drives, and a second would be left unbuilt while
// the answer told of success.
HUBREX_EXPORT bool namedOnce(const json::Object& request, const char* key, support::Reply& reply);

} // namespace model
} // namespace plugins
