/*
 * Binds the controller plugin and its proxy into a RowOperations object made for the given plugin,
 * and hands it to the caller as sole owner, typed as the general interface.
 */
#include "plugins/controlleroperations/RecommendedControllerOperationsBuilder.h"

#include "plugins/controlleroperations/ControllerOperationsPlugin.h"
#include "plugins/controlleroperations/ControllerOperationsPluginProxy.h"
#include "plugins/framework/RowDescriptor.h"

namespace plugins {
namespace ctrlops {

std::unique_ptr<support::RecommendedOperations> recommendedControllerOperations(const BasePlugin& plugin)
{
    return std::make_unique<RowOperations<ControllerOperationsPlugin, ControllerOperationsPluginProxy>>(
        plugin);
}

} // namespace ctrlops
} // namespace plugins
