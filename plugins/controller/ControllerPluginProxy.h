#pragma once

// The proxy of the generic controller plugin; its REST table is ControllerPlugin::routes.

#include "plugins/controller/ControllerPlugin.h"
#include "plugins/framework/RoutedPluginProxy.h"

namespace plugins {

class HUBREX_EXPORT ControllerPluginProxy : public RoutedPluginProxy<ControllerPlugin> {
public:
    explicit ControllerPluginProxy(const plugins::PluginHost* host);
    ~ControllerPluginProxy() override;
};

} // namespace plugins
