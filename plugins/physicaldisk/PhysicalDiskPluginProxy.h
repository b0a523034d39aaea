#pragma once

// The proxy of the physical-drive plugin; its REST table is PhysicalDiskPlugin::routes.

#include "plugins/framework/RoutedPluginProxy.h"
#include "plugins/physicaldisk/PhysicalDiskPlugin.h"

namespace plugins {

class HUBREX_EXPORT PhysicalDiskPluginProxy : public RoutedPluginProxy<PhysicalDiskPlugin> {
public:
    explicit PhysicalDiskPluginProxy(const plugins::PluginHost* host);
    ~PhysicalDiskPluginProxy() override;
};

} // namespace plugins
