#pragma once

// The proxy of the GX2 family plugin; its REST table is ControllerPluginGX2::routes.

#include "plugins/family/gx2/ControllerPluginGX2.h"
#include "plugins/framework/RoutedPluginProxy.h"

namespace plugins {

class HUBREX_EXPORT ControllerPluginGX2Proxy : public RoutedPluginProxy<ControllerPluginGX2> {
public:
    explicit ControllerPluginGX2Proxy(const plugins::PluginHost* host);
    ~ControllerPluginGX2Proxy() override;
};

} // namespace plugins
