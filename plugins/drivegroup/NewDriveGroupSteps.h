#pragma once

// The steps of one new drive group that every creation of new drive groups
// shares: the controller's defaults for a new virtual drive, and the array
// records of the group's spans over its member drives, with array
// references taken from the front of the free ones.

#include "plugins/drivegroup/DriveGroupCreationRequest.h"
#include "plugins/drivegroup/NewConfiguration.h"
#include "plugins/drivegroup/VirtualDriveLayout.h"

#include "hubrex_export.h"

#include <cstdint>
#include <vector>

namespace plugins {

class ControllerReads;

namespace drivegroup {

// The controller's defaults (manufacturing defaults, slot 16) for what a
// new virtual drive does not say; a failed read leaves them 0.
HUBREX_EXPORT PolicyRules manufacturingRules(const ControllerReads& reads);

// Reads the member drives of every span and adds one array record per span,
// each of the smallest drive of all spans, with the first `spanCount`
// references of `freeRefs`, which are taken out of it. `refs` gets them in
// span order, `blockSize` the block size of the last drive read. The status
// of the first drive read that fails (nothing is added then), else 0.
HUBREX_EXPORT int addDriveGroupArrays(const DriveGroupCreationRequest& request, const ControllerReads& reads,
                                      std::vector<std::uint16_t>& freeRefs, NewConfiguration& config,
                                      std::vector<std::uint16_t>& refs, std::uint16_t& blockSize);

} // namespace drivegroup
} // namespace plugins
