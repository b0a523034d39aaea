/*
 * Passes the plugin host to the routed base and keeps constructor and destructor out of line.
 */
#include "plugins/drivegroupoperations/DriveGroupOperationPluginProxy.h"

namespace plugins {

DriveGroupOperationPluginProxy::DriveGroupOperationPluginProxy(const plugins::PluginHost* host)
    : RoutedPluginProxy(host)
{
}

DriveGroupOperationPluginProxy::~DriveGroupOperationPluginProxy() = default;

} // namespace plugins
