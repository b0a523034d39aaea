/*
 * Hands the plugin host to RoutedPluginProxy, which is instantiated for PhysicalDevicesPlugin;
 * nothing is added here.
 */
#include "plugins/phy/PhysicalDevicesPluginProxy.h"

namespace plugins {

PhysicalDevicesPluginProxy::PhysicalDevicesPluginProxy(const plugins::PluginHost* host)
    : RoutedPluginProxy(host)
{
}

PhysicalDevicesPluginProxy::~PhysicalDevicesPluginProxy() = default;

} // namespace plugins
