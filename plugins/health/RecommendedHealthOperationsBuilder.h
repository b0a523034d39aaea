#pragma once

// The operations that the health issues of a controller, of its elements and
// of the server recommend, for the health resource and the resources of
// other folders that state a controller's health (the controller's
// document): a builder header, the one kind of file of a family that another
// family may include (tests/layers/check-layers.sh). An issue names a drive,
// a virtual drive, the energy pack or the controller itself; each operation
// is asked of its element's kind (plugins/support/OperationsByElementKind.h):
// a drive's, a virtual drive's and the energy pack's are built by the calls
// their own GETs run (as a drive group's documents build them,
// plugins/physicaldisk/RecommendedGroupOperationsBuilder.h, and
// plugins/energypack/RecommendedEnergyPackOperationsBuilder.h), and so are the
// controller's own (plugins/controlleroperations/RecommendedControllerOperationsBuilder.h,
// and the firmware flash, plugins/firmware/RecommendedFlashOperationsBuilder.h);
// an element of another kind reads null.

#include "plugins/support/RecommendedOperations.h"

#include "hubrex_export.h"

#include <memory>

namespace plugins {

class BasePlugin;

namespace health {

// For the request `plugin` answers: its session and URI prefix.
HUBREX_EXPORT std::unique_ptr<support::RecommendedOperations>
recommendedHealthOperations(const BasePlugin& plugin);

} // namespace health
} // namespace plugins
