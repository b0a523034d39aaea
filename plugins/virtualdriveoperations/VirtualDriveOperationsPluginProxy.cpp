/*
 * Builds the proxy by handing the plugin host to RoutedPluginProxy; it adds no steps of its own.
 */
#include "plugins/virtualdriveoperations/VirtualDriveOperationsPluginProxy.h"

namespace plugins {

VirtualDriveOperationsPluginProxy::VirtualDriveOperationsPluginProxy(const plugins::PluginHost* host)
    : RoutedPluginProxy(host)
{
}

VirtualDriveOperationsPluginProxy::~VirtualDriveOperationsPluginProxy() = default;

} // namespace plugins
