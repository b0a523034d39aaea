#pragma once

// The proxy of the PHY and connector plugin; its REST table is PhyConnectorsPlugin::routes.

#include "plugins/framework/RoutedPluginProxy.h"
#include "plugins/phy/PhyConnectorsPlugin.h"

namespace plugins {

class HUBREX_EXPORT PhyConnectorsPluginProxy : public RoutedPluginProxy<PhyConnectorsPlugin> {
public:
    explicit PhyConnectorsPluginProxy(const plugins::PluginHost* host);
    ~PhyConnectorsPluginProxy() override;
};

} // namespace plugins
