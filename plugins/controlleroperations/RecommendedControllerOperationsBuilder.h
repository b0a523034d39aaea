#pragma once

// The controller's own operations that a health issue recommends, for the
// resources of other folders that carry the controller's issues (its health
// and its document): a builder header, the one kind of file of a family that
// another family may include (tests/layers/check-layers.sh). Each descriptor
// is built by the call of the handler that its own GET
// .../controllers/{controller_id}/operations/<NAME> runs (a row of
// ControllerOperationsPlugin::routes): the row that the operation's path
// names decides the caller's access as the request core would, and its
// handler answers for the operation's path with the request's session; its
// "value" is the descriptor, null when it answers none or when the path names
// no row of the controller's operations. No request is dispatched.

#include "plugins/support/RecommendedOperations.h"

#include "hubrex_export.h"

#include <memory>

namespace plugins {

class BasePlugin;

namespace ctrlops {

// For the request `plugin` answers: its session and URI prefix.
HUBREX_EXPORT std::unique_ptr<support::RecommendedOperations>
recommendedControllerOperations(const BasePlugin& plugin);

} // namespace ctrlops
} // namespace plugins
