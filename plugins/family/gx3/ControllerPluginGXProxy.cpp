/*
 * Passes the plugin host to RoutedPluginProxy and adds no state of its own.
 */
#include "plugins/family/gx3/ControllerPluginGXProxy.h"

namespace plugins {

ControllerPluginGXProxy::ControllerPluginGXProxy(const plugins::PluginHost* host) : RoutedPluginProxy(host) {}

ControllerPluginGXProxy::~ControllerPluginGXProxy() = default;

} // namespace plugins
