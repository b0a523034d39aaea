#include "plugins/drivegroup/DriveGroupHelperProxy.h"

namespace plugins {

DriveGroupHelperProxy::DriveGroupHelperProxy(const launcher::Hubrex* hubrex) : RoutedPluginProxy(hubrex) {}

DriveGroupHelperProxy::~DriveGroupHelperProxy() = default;

} // namespace plugins
