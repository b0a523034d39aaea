#pragma once

// The controller's firmware flash as a health issue's recommended operation,
// for the resources of other folders that carry the controller's issues: a
// builder header, the one kind of file of a family that another family may
// include (tests/layers/check-layers.sh). The descriptor is built by the call
// of the handler of its own GET .../controllers/{controller_id}/operations/fw-flash
// (plugins/framework/RowDescriptor.h); null for any other path. No request
// is dispatched.

#include "plugins/support/RecommendedOperations.h"

#include "hubrex_export.h"

#include <memory>

namespace plugins {

class BasePlugin;

namespace firmware {

// For the request `plugin` answers: its session and URI prefix.
HUBREX_EXPORT std::unique_ptr<support::RecommendedOperations>
recommendedFlashOperations(const BasePlugin& plugin);

} // namespace firmware
} // namespace plugins
