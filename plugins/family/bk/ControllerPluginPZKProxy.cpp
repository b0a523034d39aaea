#include "plugins/family/bk/ControllerPluginPZKProxy.h"

namespace plugins {

ControllerPluginPZKProxy::ControllerPluginPZKProxy(const launcher::Hubrex* hubrex) : RoutedPluginProxy(hubrex)
{
}

ControllerPluginPZKProxy::~ControllerPluginPZKProxy() = default;

} // namespace plugins
