#include "plugins/physicaldisk/PhysicalDiskPluginProxy.h"

namespace plugins {

PhysicalDiskPluginProxy::PhysicalDiskPluginProxy(const plugins::PluginHost* host) : RoutedPluginProxy(host) {}

PhysicalDiskPluginProxy::~PhysicalDiskPluginProxy() = default;

} // namespace plugins
