#pragma once

// The bodies the virtual-drive resources take (support::BodyContract),
// declared beside their rows in LogicalDrivePlugin and LogicalDrivesPlugin.

#include "plugins/support/BodyContract.h"

namespace plugins {
namespace vdrive {

// PUT .../virtualdrives/{virtualdrive_id}: the name, background
// initialization, cache and access policies and cluster access
// (VirtualDrivePropertyChanges.h), each of its kind; checked by the handler
// once the virtual drive has answered for itself (400 {2}).
const support::BodyContract& propertyChangeBody();
// POST /controller/{controller_id}/logicaldrive/{logicaldrive_id}: the
// name and the write policy's code, both required; DELETE on the same
// path: no member at all. Checked by their handlers once the path's
// identifiers have answered (400 {2}).
const support::BodyContract& legacyPropertiesBody();
const support::BodyContract& legacyDeleteBody();
// POST /controller/{controller_id}/virtualdrives: "parameters" alone, its
// elements objects, among them the free space and the virtual drives to
// create in it (400 {2}).
const support::BodyContract& holeCreationBody();

} // namespace vdrive
} // namespace plugins
