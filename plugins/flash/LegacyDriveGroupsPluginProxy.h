#pragma once

// The proxy of the legacy drive-group resources; its REST table is LegacyDriveGroupsPlugin::routes.

#include "plugins/flash/LegacyDriveGroupsPlugin.h"
#include "plugins/framework/RoutedPluginProxy.h"

namespace plugins {

class HUBREX_EXPORT LegacyDriveGroupsPluginProxy : public RoutedPluginProxy<LegacyDriveGroupsPlugin> {
public:
    explicit LegacyDriveGroupsPluginProxy(const launcher::Hubrex* hubrex);
    ~LegacyDriveGroupsPluginProxy() override;
};

} // namespace plugins
