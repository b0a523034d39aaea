#pragma once

// The maker of the drives' operations lists that this family hands over to
// plugins/model/OperationLists.h.

#include "plugins/model/OperationLists.h"

#include <memory>

namespace plugins {
namespace physicaldisk {

std::unique_ptr<model::ElementOperations> controllerDriveOperations(const BasePlugin& plugin,
                                                                    const http::HTTPCommand& command,
                                                                    const model::ControllerTarget& target);

} // namespace physicaldisk
} // namespace plugins
