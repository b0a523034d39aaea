#include "plugins/drivegroup/DriveGroupPluginProxy.h"

namespace plugins {

DriveGroupPluginProxy::DriveGroupPluginProxy(const launcher::Hubrex* hubrex) : RoutedPluginProxy(hubrex) {}

DriveGroupPluginProxy::~DriveGroupPluginProxy() = default;

} // namespace plugins
