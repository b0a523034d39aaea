/*
 * Passes the plugin host on to the routed base class.
 */
#include "plugins/server/ServerPluginProxy.h"

namespace plugins {

ServerPluginProxy::ServerPluginProxy(const plugins::PluginHost* host) : RoutedPluginProxy(host) {}

ServerPluginProxy::~ServerPluginProxy() = default;

} // namespace plugins
