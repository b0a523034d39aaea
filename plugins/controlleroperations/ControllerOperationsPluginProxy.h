#pragma once

// The proxy of the controller operations plugin; its REST table is
// ControllerOperationsPlugin::routes.

#include "plugins/controlleroperations/ControllerOperationsPlugin.h"
#include "plugins/framework/RoutedPluginProxy.h"

namespace plugins {

class HUBREX_EXPORT ControllerOperationsPluginProxy : public RoutedPluginProxy<ControllerOperationsPlugin> {
public:
    explicit ControllerOperationsPluginProxy(const plugins::PluginHost* host);
    ~ControllerOperationsPluginProxy() override;
};

} // namespace plugins
