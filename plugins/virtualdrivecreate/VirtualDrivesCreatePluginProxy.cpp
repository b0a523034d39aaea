/*
 * Passes the host to the routed base class, which is bound to VirtualDrivesCreatePlugin; nothing
 * is added here.
 */
#include "plugins/virtualdrivecreate/VirtualDrivesCreatePluginProxy.h"

namespace plugins {

VirtualDrivesCreatePluginProxy::VirtualDrivesCreatePluginProxy(const plugins::PluginHost* host)
    : RoutedPluginProxy(host)
{
}

VirtualDrivesCreatePluginProxy::~VirtualDrivesCreatePluginProxy() = default;

} // namespace plugins
