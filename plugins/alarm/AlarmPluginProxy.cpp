/*
 * Passes the host on to RoutedPluginProxy, the base instantiated with AlarmPlugin.
 */
#include "plugins/alarm/AlarmPluginProxy.h"

namespace plugins {

AlarmPluginProxy::AlarmPluginProxy(const plugins::PluginHost* host) : RoutedPluginProxy(host) {}

AlarmPluginProxy::~AlarmPluginProxy() = default;

} // namespace plugins
