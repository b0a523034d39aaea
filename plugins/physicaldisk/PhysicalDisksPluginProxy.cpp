#include "plugins/physicaldisk/PhysicalDisksPluginProxy.h"

namespace plugins {

PhysicalDisksPluginProxy::PhysicalDisksPluginProxy(const launcher::Hubrex* hubrex) : RoutedPluginProxy(hubrex)
{
}

PhysicalDisksPluginProxy::~PhysicalDisksPluginProxy() = default;

} // namespace plugins
