/*
 * Supplies the out-of-line constructor and destructor of the routed proxy, passing the Hubrex
 * pointer to its base.
 */
#include "plugins/flash/LegacyDriveGroupsPluginProxy.h"

namespace plugins {

LegacyDriveGroupsPluginProxy::LegacyDriveGroupsPluginProxy(const launcher::Hubrex* hubrex)
    : RoutedPluginProxy(hubrex)
{
}

LegacyDriveGroupsPluginProxy::~LegacyDriveGroupsPluginProxy() = default;

} // namespace plugins
