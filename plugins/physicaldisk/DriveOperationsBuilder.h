#pragma once

// The maker of a controller's drives' operations lists, for the resources of
// other folders that gather them (the controller's operations): a builder
// header, the one kind of file of a family that another family may include
// (tests/layers/check-layers.sh). What it makes is plugins/model/OperationLists.h's.

#include "plugins/model/OperationLists.h"

#include "hubrex_export.h"

#include <memory>

namespace plugins {
namespace physicaldisk {

HUBREX_EXPORT std::unique_ptr<model::ElementOperations>
controllerDriveOperations(const BasePlugin& plugin, const http::HTTPCommand& command,
                          const model::ControllerTarget& target);

} // namespace physicaldisk
} // namespace plugins
