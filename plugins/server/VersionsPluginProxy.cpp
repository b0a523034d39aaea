/*
 * Hands the plugin host to the routed proxy base, adding no state.
 */
#include "plugins/server/VersionsPluginProxy.h"

namespace plugins {

VersionsPluginProxy::VersionsPluginProxy(const plugins::PluginHost* host) : RoutedPluginProxy(host) {}

VersionsPluginProxy::~VersionsPluginProxy() = default;

} // namespace plugins
