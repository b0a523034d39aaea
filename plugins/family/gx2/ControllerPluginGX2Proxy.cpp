#include "plugins/family/gx2/ControllerPluginGX2Proxy.h"

namespace plugins {

ControllerPluginGX2Proxy::ControllerPluginGX2Proxy(const launcher::Hubrex* hubrex) : RoutedPluginProxy(hubrex)
{
}

ControllerPluginGX2Proxy::~ControllerPluginGX2Proxy() = default;

} // namespace plugins
