#include "plugins/family/gx3/ControllerPluginGXProxy.h"

namespace plugins {

ControllerPluginGXProxy::ControllerPluginGXProxy(const launcher::Hubrex* hubrex) : RoutedPluginProxy(hubrex)
{
}

ControllerPluginGXProxy::~ControllerPluginGXProxy() = default;

} // namespace plugins
