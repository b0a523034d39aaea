#pragma once

// The request of a drive-group creation and the values it is checked
// against: the creation element, the member drives by span, the free
// array references and target ids of the present configuration, the
// admission of the RAID level against the controller's drive limits, and
// the reads of the member and spare drives.

#include "plugins/framework/ElementIds.h"
#include "plugins/model/NewConfiguration.h"
#include "plugins/model/VirtualDriveLayout.h"
#include "plugins/support/ConfigDataView.h"

#include "json/Elements.h"

#include "hubrex_export.h"

#include <cstdint>
#include <string>
#include <vector>

struct _COMMAND_HELPER_INFO;

namespace plugins {
namespace model {

class ControllerReads;

struct DriveGroupCreationRequest {
    json::Object element; // "newDrivedriveGroup" and its neighbours
    std::uint8_t raidLevel = 0;
    std::size_t driveCount = 0;          // elements of "physicalDevices"
    std::vector<std::string> driveUris;  // those the spans take
    std::vector<std::uint16_t> driveIds; // their device ids (readCreationDrives)
    std::uint16_t spanCount = 0;
    std::uint16_t drivesPerSpan = 0;
    std::vector<VirtualDriveSpec> virtualDrives;
    std::vector<std::string> spareUris;
    std::vector<std::uint16_t> spareIds;
};

// The member names of a creation element: the drive-group creation's by
// default; the virtual-drive creation names them "driveGroup",
// "virtualDrives" and "spares".
struct CreationKeys {
    const char* group = "newDrivedriveGroup";
    const char* virtualDrives = "newVirtualDrives";
    const char* spares = "newSpares";
};

// What readCreationRequest found.
enum class CreationRead {
    Read,       // the element, read into `out`
    NoElement,  // no element of "parameters" names a group
    Unreadable, // "parameters" missing or no array, or a drive URI the spans take is no text
};

// How many elements of "parameters" have a group member that is a non-empty object.
HUBREX_EXPORT std::size_t creationElementCount(const json::Object& request,
                                               const CreationKeys& keys = CreationKeys());

// The first element of "parameters" whose group member is a non-empty object.
HUBREX_EXPORT CreationRead readCreationRequest(const json::Object& request, DriveGroupCreationRequest& out,
                                               const CreationKeys& keys = CreationKeys());

// One element of "parameters" as a creation element with `keys` (absent
// members read empty); false when a drive URI the spans take is no text.
HUBREX_EXPORT bool readCreationElement(const json::UnknownElement& element, DriveGroupCreationRequest& out,
                                       const CreationKeys& keys = CreationKeys());

// The device ids of the drive and spare URIs (support/ElementUri.h): false
// unless every one names a drive of the request's own server and controller.
HUBREX_EXPORT bool readCreationDrives(DriveGroupCreationRequest& request, const std::string& serverId,
                                      ids::Controller controllerId);

// "" when the request names each drive once (its device ids, read by
// readCreationDrives, whatever form the URIs take): no member drive twice,
// no spare twice and no spare among the member drives; else what the
// refusal names, the member at fault by its path in the element:
// "\"spares[0].physicalDevice\" takes a drive that is no member of the new
// group; given drive 20, as driveGroup.physicalDevices[0]".
HUBREX_EXPORT std::string driveNamedTwice(const DriveGroupCreationRequest& request,
                                          const CreationKeys& keys = CreationKeys());

// Every value 0..255 that no array record (resp. logical-drive record)
// of the configuration uses, ascending.
HUBREX_EXPORT std::vector<std::uint16_t> getFreeArrayRefs(const support::ConfigDataView& config);
HUBREX_EXPORT std::vector<std::uint8_t> getFreeTargetIds(const support::ConfigDataView& config);

HUBREX_EXPORT bool isDriveCountInRange(std::uint32_t count, std::uint32_t minimum, std::uint32_t maximum);
// The admission of `level` over `drivesPerSpan` against the limit words of
// the controller information.
HUBREX_EXPORT bool validateRaidLevel(std::uint8_t level, const std::vector<std::uint8_t>& ctrlInfo,
                                     std::uint16_t drivesPerSpan, const std::string& generation);

// The same for all `driveCount` drives of a new group of the virtual-drive
// creation, whose RAID 10 maximum is the controller's most drives per span
// (CtrlInfo 0x53C).
HUBREX_EXPORT bool isDriveCountAllowed(std::uint8_t level, const std::vector<std::uint8_t>& ctrlInfo,
                                       std::uint16_t driveCount, const std::string& family);

// "" when the request can be recorded, else why not: drives without spans,
// fewer drives than spans, more than 32 drives per span or 8 spans, a spare
// for more than 16 arrays.
HUBREX_EXPORT std::string checkDriveGroupShape(const DriveGroupCreationRequest& request);

// A drive as the records name it, with its size and block size (slot 65).
struct MemberDrive {
    DriveReference reference;
    std::uint64_t coercedSize = 0;
    std::uint16_t blockSize = 0;
    // Unconfigured and good: a drive a new drive group may take.
    bool unconfiguredGood = false;
};
// Reads a drive; the command's status.
HUBREX_EXPORT int readMemberDrive(const ControllerReads& reads, ids::Device deviceId, MemberDrive& drive);

// The target ids the controller has in use (slot 107, kind 2); the
// command's status (the list stays empty on a failure).
HUBREX_EXPORT int readUsedTargetIds(const _COMMAND_HELPER_INFO& table, ids::Controller controllerId,
                                    const std::string& serverId, const std::string& sessionId,
                                    std::vector<std::uint8_t>& usedIds);

} // namespace model
} // namespace plugins
