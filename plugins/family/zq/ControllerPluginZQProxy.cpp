#include "plugins/family/zq/ControllerPluginZQProxy.h"

namespace plugins {

ControllerPluginZQProxy::ControllerPluginZQProxy(const launcher::Hubrex* hubrex) : RoutedPluginProxy(hubrex)
{
}

ControllerPluginZQProxy::~ControllerPluginZQProxy() = default;

} // namespace plugins
