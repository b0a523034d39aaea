/*
 * Passes the plugin host through to the routed base class and defines the destructor.
 */
#include "plugins/drivegroup/DriveGroupHelperProxy.h"

namespace plugins {

DriveGroupHelperProxy::DriveGroupHelperProxy(const plugins::PluginHost* host) : RoutedPluginProxy(host) {}

DriveGroupHelperProxy::~DriveGroupHelperProxy() = default;

} // namespace plugins
