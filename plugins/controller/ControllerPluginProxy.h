#pragma once

// The proxy of the generic controller plugin; its REST table is
// ControllerPlugin::routes, and it passes its plugins the builders of other
// families they call.

#include "plugins/controller/ControllerPlugin.h"
#include "plugins/framework/BuilderPassingProxy.h"

namespace plugins {

class HUBREX_EXPORT ControllerPluginProxy : public BuilderPassingProxy<ControllerPlugin, ControllerBuilders> {
public:
    explicit ControllerPluginProxy(const plugins::PluginHost* host,
                                   const ControllerBuilders& builders = ControllerBuilders());
    ~ControllerPluginProxy() override;
};

} // namespace plugins
