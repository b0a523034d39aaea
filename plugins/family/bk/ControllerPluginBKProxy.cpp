/*
 * Hands the plugin host to the routed base and adds no behaviour.
 */
#include "plugins/family/bk/ControllerPluginBKProxy.h"

namespace plugins {

ControllerPluginBKProxy::ControllerPluginBKProxy(const plugins::PluginHost* host) : RoutedPluginProxy(host) {}

ControllerPluginBKProxy::~ControllerPluginBKProxy() = default;

} // namespace plugins
