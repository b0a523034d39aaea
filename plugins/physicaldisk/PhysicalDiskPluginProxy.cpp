#include "plugins/physicaldisk/PhysicalDiskPluginProxy.h"

namespace plugins {

PhysicalDiskPluginProxy::PhysicalDiskPluginProxy(const launcher::Hubrex* hubrex) : RoutedPluginProxy(hubrex)
{
}

PhysicalDiskPluginProxy::~PhysicalDiskPluginProxy() = default;

} // namespace plugins
