/*
 * Passes the plugin host to the RoutedPluginProxy base and adds no state.
 */
#include "plugins/enclosure/EnclosuresPluginProxy.h"

namespace plugins {

EnclosuresPluginProxy::EnclosuresPluginProxy(const plugins::PluginHost* host) : RoutedPluginProxy(host) {}

EnclosuresPluginProxy::~EnclosuresPluginProxy() = default;

} // namespace plugins
