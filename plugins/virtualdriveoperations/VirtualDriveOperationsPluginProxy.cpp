#include "plugins/virtualdriveoperations/VirtualDriveOperationsPluginProxy.h"

#include "plugins/virtualdriveoperations/ControllerVirtualDriveOperations.h"
#include "plugins/virtualdriveoperations/DriveOperationAnswers.h"

namespace plugins {

VirtualDriveOperationsPluginProxy::VirtualDriveOperationsPluginProxy(const plugins::PluginHost* host)
    : RoutedPluginProxy(host)
{
    model::setVirtualDriveOperations(&vdops::controllerVirtualDriveOperations);
    vdops::handOverDriveOperationAnswers();
}

VirtualDriveOperationsPluginProxy::~VirtualDriveOperationsPluginProxy() = default;

} // namespace plugins
