#include "plugins/drivegroupoperations/DriveGroupOperationPluginProxy.h"

namespace plugins {

DriveGroupOperationPluginProxy::DriveGroupOperationPluginProxy(const launcher::Hubrex* hubrex)
    : RoutedPluginProxy(hubrex)
{
}

DriveGroupOperationPluginProxy::~DriveGroupOperationPluginProxy() = default;

} // namespace plugins
