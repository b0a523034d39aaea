#pragma once

// Whether a drive (the candidate) may serve a drive group as a dedicated hot
// spare, and the array references of the named drive groups it may serve.
//
// Two variants of the rules: one over the controller's configuration and
// one virtual drive of the group (the SPARE descriptor asks it for every
// native drive group), one over the group's documents (the dedicated CREATE
// asks it for each drive group it names). A drive group
// without virtual drives is never eligible; a member drive whose record
// cannot be read leaves the group eligible (a degraded group names its
// missing member as device 0xFFFF, and the controller decides on the
// command itself).

#include "plugins/model/DriveContext.h"
#include "plugins/model/DriveGroupReads.h"
#include "plugins/support/ConfigDataView.h"

#include "controllerlib/RecordAccess.h"
#include "json/Elements.h"

#include "hubrex_export.h"

#include <cstdint>
#include <vector>

namespace plugins {
namespace physicaldisk {

// The documents of a controller's drive groups that the document variant
// reads, each as its own resource answers it: the HTTP status, the document
// in `answer`.
class GroupDocuments {
public:
    virtual ~GroupDocuments() = default;
    // The target ids of the virtual drives that GET
    // .../driveGroups/<group>/virtualDrives lists (those its answer holds
    // when it fails).
    virtual std::vector<std::uint8_t> virtualDrives(std::uint32_t group) const = 0;
    // The device ids of the drives that GET .../driveGroups/<group>/physicalDevices
    // lists, in its order (none for a group the array scan does not list).
    virtual std::vector<std::uint16_t> drives(std::uint32_t group) const = 0;
    // The controller's array scan (GET .../controller/<controller>/arrayhelper).
    virtual model::ArrayHelperAnswer arrayHelper() const = 0;
};

// The member rule: true when `member` keeps `candidate` out of its group
// (media kinds the controller does not mix, interfaces it does not mix,
// other logical block sizes). `ctrl` is the controller record.
HUBREX_EXPORT bool memberRefuses(const drovex::ConstRecord& member, const drovex::ConstRecord& candidate,
                                 const drovex::ConstRecord& ctrl);

// The configuration variant: the group of the virtual drive `targetId`.
HUBREX_EXPORT bool isEligibleForDedicatedSpare(const model::DriveContext& context, std::uint8_t targetId,
                                               const support::ConfigDataView& config,
                                               const drovex::ConstRecord& ctrl,
                                               const drovex::ConstRecord& candidate);

// The document variant for drive group `group` (its number, the display id
// of its document).
HUBREX_EXPORT bool isEligibleForDedicatedSpare(const model::DriveContext& context, std::uint32_t group,
                                               const drovex::ConstRecord& ctrl,
                                               const drovex::ConstRecord& candidate,
                                               const GroupDocuments& documents);

// The array references, span by span, of every drive group of the
// array-helper document that one of `driveGroups` (drive groups whose
// document answered) names and that the candidate may serve; empty when the
// configuration or the array-helper document cannot be read.
HUBREX_EXPORT std::vector<std::uint16_t> eligibleSpanReferences(const model::DriveContext& context,
                                                                const std::vector<std::uint32_t>& driveGroups,
                                                                const drovex::ConstRecord& ctrl,
                                                                const drovex::ConstRecord& candidate,
                                                                const GroupDocuments& documents);

} // namespace physicaldisk
} // namespace plugins
