#pragma once

// What kind of drive or virtual drive a record or a list holds, for the rules
// that decide whether one drive may stand in for another (copyback
// destinations, drive mixing, dedicated hot spares). The record predicates
// read a record the caller holds; the others read the controller through the
// command table of `context` (null: the repository is missing) and turn
// every failure into the answer that the rule using it needs.
//
// The lists are the "values" of the drive and virtual-drive resources: the
// drive id is "properties"."deviceId" of each element, the target id
// "properties"."targetId" (its low 8 bits).

#include "controllerlib/RecordAccess.h"
#include "json/Array.h"

#include "hubrex_export.h"

#include <cstdint>
#include <string>
#include <vector>

struct _COMMAND_HELPER_INFO;

namespace plugins {
namespace physicaldisk {

// The command table (null when missing) and the request's names.
struct PredicateContext {
    const _COMMAND_HELPER_INFO* table;
    std::uint32_t controllerId;
    std::string serverId;
    std::string sessionId;
};

// The interface code of a drive: interfaceType for a device that is no
// disk, else the interface bits of pdType. Compared between drives only.
HUBREX_EXPORT std::uint16_t getDriveType(const drovex::ConstRecord& drive);
// mediaType 1.
HUBREX_EXPORT bool isSSDDrive(const drovex::ConstRecord& drive);
// properties.ineligibleForSSCD.
HUBREX_EXPORT bool isIneligibleForSSCD(const drovex::ConstRecord& drive);

// Every listed drive is self-encrypting with encryption enabled; true for an
// empty list, a missing repository or a drive that cannot be read.
HUBREX_EXPORT bool isFDEOnlyDriveGroup(const PredicateContext& context,
                                       const std::vector<std::uint16_t>& drives);
// The first of the virtual drives (target ids) is an SSD-cache drive; false
// for an empty list, a missing repository or a failed read.
HUBREX_EXPORT bool isSSCD(const PredicateContext& context, const std::vector<std::uint8_t>& virtualDrives);
// A controller with SSM support holds an SSD-cache drive among the virtual
// drives (target ids); true for a missing repository or a failed read, false
// for an empty list.
HUBREX_EXPORT bool isCSATorvane(const PredicateContext& context, const drovex::ConstRecord& controller,
                                const std::vector<std::uint8_t>& virtualDrives);

} // namespace physicaldisk
} // namespace plugins
