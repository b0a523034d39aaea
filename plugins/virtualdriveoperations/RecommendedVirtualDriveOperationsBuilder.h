#pragma once

// The operations a virtual drive's health issues recommend, for the resources
// of other folders that carry those issues (a drive group's documents, a
// virtual drive's health): a builder header, the one kind of file of a family
// that another family may include (tests/layers/check-layers.sh). Each
// descriptor is built by the call its own GET
// .../virtualdrives/{virtualdrive_id}/operations/<TYPE> runs: the row that the
// operation's path names decides the caller's access as the request core
// would, the frame reads the path's values, and the descriptor's body
// answers; its "value" is the descriptor, null when it answers none or when
// the path names no virtual-drive operation. No request is made.

#include "plugins/support/RecommendedOperations.h"

#include "hubrex_export.h"

#include <memory>

namespace plugins {

class BasePlugin;

namespace vdops {

// For the request `plugin` answers: its session and URI prefix.
HUBREX_EXPORT std::unique_ptr<support::RecommendedOperations>
recommendedVirtualDriveOperations(const BasePlugin& plugin);

} // namespace vdops
} // namespace plugins
