#include "plugins/virtualdrivecreate/VirtualDrivesCreatePluginProxy.h"

namespace plugins {

VirtualDrivesCreatePluginProxy::VirtualDrivesCreatePluginProxy(const launcher::Hubrex* hubrex)
    : RoutedPluginProxy(hubrex)
{
}

VirtualDrivesCreatePluginProxy::~VirtualDrivesCreatePluginProxy() = default;

} // namespace plugins
