#include "plugins/controlleroperations/ControllerOperationsPluginProxy.h"

namespace plugins {

ControllerOperationsPluginProxy::ControllerOperationsPluginProxy(const launcher::Hubrex* hubrex)
    : RoutedPluginProxy(hubrex)
{
}

ControllerOperationsPluginProxy::~ControllerOperationsPluginProxy() = default;

} // namespace plugins
