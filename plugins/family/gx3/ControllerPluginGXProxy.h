#pragma once

// The proxy of the GX3 family plugin; its REST table is ControllerPluginGX::routes.

#include "plugins/family/gx3/ControllerPluginGX.h"
#include "plugins/framework/RoutedPluginProxy.h"

namespace plugins {

class HUBREX_EXPORT ControllerPluginGXProxy : public RoutedPluginProxy<ControllerPluginGX> {
public:
    explicit ControllerPluginGXProxy(const plugins::PluginHost* host);
    ~ControllerPluginGXProxy() override;
};

} // namespace plugins
