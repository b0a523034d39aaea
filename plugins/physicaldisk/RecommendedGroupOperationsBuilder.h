#pragma once

// The operations that the health issues of a drive group's documents
// recommend, for the resources of other folders that carry those documents
// (the drive groups, their free spaces, a creation on a free space): a
// builder header, the one kind of file of a family that another family may
// include (tests/layers/check-layers.sh). A drive's operation is built by the
// call its own GET runs (RecommendedDriveOperations.h), a virtual drive's by
// its own GET's (plugins/virtualdriveoperations/RecommendedVirtualDriveOperationsBuilder.h);
// an element of another kind reads null. No request is made.

#include "plugins/support/RecommendedOperations.h"

#include "hubrex_export.h"

#include <memory>

namespace plugins {

class BasePlugin;

namespace physicaldisk {

// For the request `plugin` answers: its session and URI prefix.
HUBREX_EXPORT std::unique_ptr<support::RecommendedOperations>
recommendedGroupOperations(const BasePlugin& plugin);

} // namespace physicaldisk
} // namespace plugins
