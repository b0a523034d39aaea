#include "plugins/drivegroup/DriveGroupsPluginProxy.h"

namespace plugins {

DriveGroupsPluginProxy::DriveGroupsPluginProxy(const launcher::Hubrex* hubrex) : RoutedPluginProxy(hubrex) {}

DriveGroupsPluginProxy::~DriveGroupsPluginProxy() = default;

} // namespace plugins
