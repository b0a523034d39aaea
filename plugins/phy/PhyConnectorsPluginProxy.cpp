/*
 * Defines the proxy's constructor, which passes the plugin host to RoutedPluginProxy, and its
 * defaulted destructor.
 */
#include "plugins/phy/PhyConnectorsPluginProxy.h"

namespace plugins {

PhyConnectorsPluginProxy::PhyConnectorsPluginProxy(const plugins::PluginHost* host) : RoutedPluginProxy(host)
{
}

PhyConnectorsPluginProxy::~PhyConnectorsPluginProxy() = default;

} // namespace plugins
