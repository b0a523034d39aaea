#include "plugins/virtualdriveoperations/VirtualDriveOperationsPluginProxy.h"

#include "plugins/virtualdriveoperations/ControllerVirtualDriveOperations.h"

namespace plugins {

VirtualDriveOperationsPluginProxy::VirtualDriveOperationsPluginProxy(const plugins::PluginHost* host)
    : RoutedPluginProxy(host)
{
    model::setVirtualDriveOperations(&vdops::controllerVirtualDriveOperations);
}

VirtualDriveOperationsPluginProxy::~VirtualDriveOperationsPluginProxy() = default;

} // namespace plugins
