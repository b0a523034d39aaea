#pragma once

// The operations an energy pack's health issue recommends, for the resources
// of other folders that carry that issue (the controller's health and its
// document): a builder header, the one kind of file of a family that another
// family may include (tests/layers/check-layers.sh). Each descriptor is
// built by the call its own GET .../energypack/operations/<NAME> runs: the
// row that the operation's path names decides the caller's access as the
// request core would, and LEARN's single form answers; its "value" is the
// descriptor, null when it answers none or when the path names no
// energy-pack operation. No request is made.

#include "plugins/support/RecommendedOperations.h"

#include "hubrex_export.h"

#include <memory>

namespace plugins {

class BasePlugin;

namespace energypack {

// For the request `plugin` answers: its session and URI prefix.
HUBREX_EXPORT std::unique_ptr<support::RecommendedOperations>
recommendedEnergyPackOperations(const BasePlugin& plugin);

} // namespace energypack
} // namespace plugins
