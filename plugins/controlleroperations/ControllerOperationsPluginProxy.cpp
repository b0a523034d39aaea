#include "plugins/controlleroperations/ControllerOperationsPluginProxy.h"

namespace plugins {

ControllerOperationsPluginProxy::ControllerOperationsPluginProxy(const plugins::PluginHost* host)
    : RoutedPluginProxy(host)
{
}

ControllerOperationsPluginProxy::~ControllerOperationsPluginProxy() = default;

} // namespace plugins
