#pragma once

// The proxy of the drive-group plugin; its REST table is DriveGroupPlugin::routes.

#include "plugins/drivegroup/DriveGroupPlugin.h"
#include "plugins/framework/RoutedPluginProxy.h"

namespace plugins {

class HUBREX_EXPORT DriveGroupPluginProxy : public RoutedPluginProxy<DriveGroupPlugin> {
public:
    explicit DriveGroupPluginProxy(const plugins::PluginHost* host);
    ~DriveGroupPluginProxy() override;
};

} // namespace plugins
