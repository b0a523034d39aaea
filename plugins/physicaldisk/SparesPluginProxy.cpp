/*
 * Passes the plugin host to the routed base typed on SparesPlugin.
 */
#include "plugins/physicaldisk/SparesPluginProxy.h"

namespace plugins {

SparesPluginProxy::SparesPluginProxy(const plugins::PluginHost* host) : RoutedPluginProxy(host) {}

SparesPluginProxy::~SparesPluginProxy() = default;

} // namespace plugins
