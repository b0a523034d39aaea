#pragma once

// The proxy of the controller operations plugin; its REST table is
// ControllerOperationsPlugin::routes, and it passes its plugins the builders
// of other families they call.

#include "plugins/controlleroperations/ControllerOperationsPlugin.h"
#include "plugins/framework/BuilderPassingProxy.h"

namespace plugins {

class HUBREX_EXPORT ControllerOperationsPluginProxy
    : public BuilderPassingProxy<ControllerOperationsPlugin, ControllerOperationsBuilders> {
public:
    explicit ControllerOperationsPluginProxy(
        const plugins::PluginHost* host,
        const ControllerOperationsBuilders& builders = ControllerOperationsBuilders());
    ~ControllerOperationsPluginProxy() override;
};

} // namespace plugins
