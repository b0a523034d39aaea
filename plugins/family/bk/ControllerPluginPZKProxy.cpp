#include "plugins/family/bk/ControllerPluginPZKProxy.h"

namespace plugins {

ControllerPluginPZKProxy::ControllerPluginPZKProxy(const plugins::PluginHost* host) : RoutedPluginProxy(host)
{
}

ControllerPluginPZKProxy::~ControllerPluginPZKProxy() = default;

} // namespace plugins
