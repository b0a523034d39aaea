/*
 * Passes the plugin host to the routed base typed on LegacyPathsPlugin.
 */
#include "plugins/server/LegacyPathsPluginProxy.h"

namespace plugins {

LegacyPathsPluginProxy::LegacyPathsPluginProxy(const plugins::PluginHost* host) : RoutedPluginProxy(host) {}

LegacyPathsPluginProxy::~LegacyPathsPluginProxy() = default;

} // namespace plugins
