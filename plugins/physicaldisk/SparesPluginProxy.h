#pragma once

// The proxy of the spares plugin; its REST table is SparesPlugin::routes.

#include "plugins/framework/RoutedPluginProxy.h"
#include "plugins/physicaldisk/SparesPlugin.h"

namespace plugins {

class HUBREX_EXPORT SparesPluginProxy : public RoutedPluginProxy<SparesPlugin> {
public:
    explicit SparesPluginProxy(const plugins::PluginHost* host);
    ~SparesPluginProxy() override;
};

} // namespace plugins
