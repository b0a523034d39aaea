#pragma once

// The proxy of the energy pack plugin; its REST table is BatteryPlugin::routes.

#include "plugins/energypack/BatteryPlugin.h"
#include "plugins/framework/RoutedPluginProxy.h"

namespace plugins {

class HUBREX_EXPORT BatteryPluginProxy : public RoutedPluginProxy<BatteryPlugin> {
public:
    explicit BatteryPluginProxy(const plugins::PluginHost* host);
    ~BatteryPluginProxy() override;
};

} // namespace plugins
