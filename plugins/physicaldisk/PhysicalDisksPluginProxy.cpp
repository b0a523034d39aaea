/*
 * Passes the plugin host to the routed base class, which is typed on PhysicalDisksPlugin.
 */
#include "plugins/physicaldisk/PhysicalDisksPluginProxy.h"

namespace plugins {

PhysicalDisksPluginProxy::PhysicalDisksPluginProxy(const plugins::PluginHost* host) : RoutedPluginProxy(host)
{
}

PhysicalDisksPluginProxy::~PhysicalDisksPluginProxy() = default;

} // namespace plugins
