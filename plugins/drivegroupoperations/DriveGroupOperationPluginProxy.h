#pragma once

// The proxy of the drive-group operation plugin; its REST table is
// DriveGroupOperationPlugin::routes.

#include "plugins/drivegroupoperations/DriveGroupOperationPlugin.h"
#include "plugins/framework/RoutedPluginProxy.h"

namespace plugins {

class HUBREX_EXPORT DriveGroupOperationPluginProxy : public RoutedPluginProxy<DriveGroupOperationPlugin> {
public:
    explicit DriveGroupOperationPluginProxy(const plugins::PluginHost* host);
    ~DriveGroupOperationPluginProxy() override;
};

} // namespace plugins
