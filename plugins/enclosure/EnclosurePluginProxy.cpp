/*
 * Passes the plugin host to the RoutedPluginProxy base and adds no state.
 */
#include "plugins/enclosure/EnclosurePluginProxy.h"

namespace plugins {

EnclosurePluginProxy::EnclosurePluginProxy(const plugins::PluginHost* host) : RoutedPluginProxy(host) {}

EnclosurePluginProxy::~EnclosurePluginProxy() = default;

} // namespace plugins
