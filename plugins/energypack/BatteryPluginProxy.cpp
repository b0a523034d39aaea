/*
 * Hands the host to the routed base and defines the destructor out of line.
 */
#include "plugins/energypack/BatteryPluginProxy.h"

namespace plugins {

BatteryPluginProxy::BatteryPluginProxy(const plugins::PluginHost* host) : RoutedPluginProxy(host) {}

BatteryPluginProxy::~BatteryPluginProxy() = default;

} // namespace plugins
