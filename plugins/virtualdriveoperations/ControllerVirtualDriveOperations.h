#pragma once

// The maker of the virtual drives' operations that this family hands over
// to plugins/model/OperationLists.h.

#include "plugins/model/OperationLists.h"

#include <memory>

namespace plugins {
namespace vdops {

std::unique_ptr<model::VirtualDriveOperations>
controllerVirtualDriveOperations(const BasePlugin& plugin, const http::HTTPCommand& command,
                                 const model::ControllerTarget& target);

} // namespace vdops
} // namespace plugins
