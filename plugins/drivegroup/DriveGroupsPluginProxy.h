#pragma once

// The proxy of the drive-groups plugin; its REST table is DriveGroupsPlugin::routes.

#include "plugins/drivegroup/DriveGroupsPlugin.h"
#include "plugins/framework/RoutedPluginProxy.h"

namespace plugins {

class HUBREX_EXPORT DriveGroupsPluginProxy : public RoutedPluginProxy<DriveGroupsPlugin> {
public:
    explicit DriveGroupsPluginProxy(const plugins::PluginHost* host);
    ~DriveGroupsPluginProxy() override;
};

} // namespace plugins
