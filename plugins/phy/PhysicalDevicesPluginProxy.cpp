#include "plugins/phy/PhysicalDevicesPluginProxy.h"

namespace plugins {

PhysicalDevicesPluginProxy::PhysicalDevicesPluginProxy(const launcher::Hubrex* hubrex)
    : RoutedPluginProxy(hubrex)
{
}

PhysicalDevicesPluginProxy::~PhysicalDevicesPluginProxy() = default;

} // namespace plugins
