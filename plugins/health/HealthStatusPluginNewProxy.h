#pragma once

// The proxy of the health status plugin; its REST table is HealthStatusPluginNew::routes.

#include "plugins/framework/RoutedPluginProxy.h"
#include "plugins/health/HealthStatusPluginNew.h"

namespace plugins {

class HUBREX_EXPORT HealthStatusPluginNewProxy : public RoutedPluginProxy<HealthStatusPluginNew> {
public:
    explicit HealthStatusPluginNewProxy(const plugins::PluginHost* host);
    ~HealthStatusPluginNewProxy() override;
};

} // namespace plugins
