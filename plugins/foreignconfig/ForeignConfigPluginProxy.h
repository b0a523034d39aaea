#pragma once

// The proxy of the foreign-configuration plugin; its REST table is ForeignConfigPlugin::routes.

#include "plugins/foreignconfig/ForeignConfigPlugin.h"
#include "plugins/framework/RoutedPluginProxy.h"

namespace plugins {

class HUBREX_EXPORT ForeignConfigPluginProxy : public RoutedPluginProxy<ForeignConfigPlugin> {
public:
    explicit ForeignConfigPluginProxy(const plugins::PluginHost* host);
    ~ForeignConfigPluginProxy() override;
};

} // namespace plugins
