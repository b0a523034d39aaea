#pragma once

// The proxy of the physical-devices plugin; its REST table is PhysicalDevicesPlugin::routes.

#include "plugins/framework/RoutedPluginProxy.h"
#include "plugins/phy/PhysicalDevicesPlugin.h"

namespace plugins {

class HUBREX_EXPORT PhysicalDevicesPluginProxy : public RoutedPluginProxy<PhysicalDevicesPlugin> {
public:
    explicit PhysicalDevicesPluginProxy(const plugins::PluginHost* host);
    ~PhysicalDevicesPluginProxy() override;
};

} // namespace plugins
