#pragma once

// The steps of one new drive group that every creation of new drive groups
// shares: the controller's defaults for a new virtual drive, and the array
// records of the group's spans over its member drives, with array
// references taken from the front of the free ones.

#include "plugins/model/DriveGroupCreationRequest.h"
#include "plugins/model/NewConfiguration.h"
#include "plugins/model/VirtualDriveLayout.h"

#include "hubrex_export.h"

#include <cstdint>
#include <vector>

namespace plugins {
namespace model {

class ControllerReads;

// The controller's defaults (manufacturing defaults, slot 16) for what a
// new virtual drive does not say; a failed read leaves them 0.
HUBREX_EXPORT PolicyRules manufacturingRules(const ControllerReads& reads);

// The arrays a group adds: their references in span order, their size in
// blocks (the smallest member drive of all spans) and the block size of the
// last drive read.
struct NewArrays {
    std::vector<std::uint16_t> refs;
    std::uint64_t blocks = 0;
    std::uint16_t blockSize = 0;
};

// Reads the member drives of every span and adds one array record per span,
// each of the smallest drive of all spans, with the first `spanCount`
// references of `freeRefs`, which are taken out of it. The status of the
// first drive read that fails (nothing is added then), else 0.
HUBREX_EXPORT int addDriveGroupArrays(const DriveGroupCreationRequest& request, const ControllerReads& reads,
                                      std::vector<std::uint16_t>& freeRefs, NewConfiguration& config,
                                      NewArrays& arrays);

// One dedicated spare of the arrays `refs` per drive of `request.spareIds`;
// the status of the first drive read that fails.
HUBREX_EXPORT int addRequestSpares(const DriveGroupCreationRequest& request,
                                   const std::vector<std::uint16_t>& refs, const ControllerReads& reads,
                                   NewConfiguration& config);

} // namespace model
} // namespace plugins
