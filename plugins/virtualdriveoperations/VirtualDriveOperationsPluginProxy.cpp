#include "plugins/virtualdriveoperations/VirtualDriveOperationsPluginProxy.h"

namespace plugins {

VirtualDriveOperationsPluginProxy::VirtualDriveOperationsPluginProxy(const launcher::Hubrex* hubrex)
    : RoutedPluginProxy(hubrex)
{
}

VirtualDriveOperationsPluginProxy::~VirtualDriveOperationsPluginProxy() = default;

} // namespace plugins
