/*
 * Passes the plugin host through to the routed base class and defines the destructor.
 */
#include "plugins/drivegroup/DriveGroupPluginProxy.h"

namespace plugins {

DriveGroupPluginProxy::DriveGroupPluginProxy(const plugins::PluginHost* host) : RoutedPluginProxy(host) {}

DriveGroupPluginProxy::~DriveGroupPluginProxy() = default;

} // namespace plugins
