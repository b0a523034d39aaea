/*
 * Defines the proxy's constructor, which hands the host to its base, and destructor.
 */
#include "plugins/drivegroup/DriveGroupsPluginProxy.h"

namespace plugins {

DriveGroupsPluginProxy::DriveGroupsPluginProxy(const plugins::PluginHost* host) : RoutedPluginProxy(host) {}

DriveGroupsPluginProxy::~DriveGroupsPluginProxy() = default;

} // namespace plugins
