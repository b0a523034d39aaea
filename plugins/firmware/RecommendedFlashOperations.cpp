/*
 * Wraps the given plugin in a RowOperations descriptor source typed for FirmwarePlugin and its
 * proxy, and returns it owned by the caller.
 */
#include "plugins/firmware/RecommendedFlashOperationsBuilder.h"

#include "plugins/firmware/FirmwarePlugin.h"
#include "plugins/firmware/FirmwarePluginProxy.h"
#include "plugins/framework/RowDescriptor.h"

namespace plugins {
namespace firmware {

std::unique_ptr<support::RecommendedOperations> recommendedFlashOperations(const BasePlugin& plugin)
{
    return std::make_unique<RowOperations<FirmwarePlugin, FirmwarePluginProxy>>(plugin);
}

} // namespace firmware
} // namespace plugins
