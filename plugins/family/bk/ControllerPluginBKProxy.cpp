#include "plugins/family/bk/ControllerPluginBKProxy.h"

namespace plugins {

ControllerPluginBKProxy::ControllerPluginBKProxy(const launcher::Hubrex* hubrex) : RoutedPluginProxy(hubrex)
{
}

ControllerPluginBKProxy::~ControllerPluginBKProxy() = default;

} // namespace plugins
