#pragma once

// The proxy of the ZQ family plugin; its REST table is ControllerPluginZQ::routes.
// It passes its plugins the GX3 and GX2 answers they pass a controller on to.

#include "plugins/family/zq/ControllerPluginZQ.h"
#include "plugins/framework/BuilderPassingProxy.h"

namespace plugins {

class HUBREX_EXPORT ControllerPluginZQProxy : public BuilderPassingProxy<ControllerPluginZQ, ZQBuilders> {
public:
    explicit ControllerPluginZQProxy(const plugins::PluginHost* host,
                                     const ZQBuilders& builders = ZQBuilders());
    ~ControllerPluginZQProxy() override;
};

} // namespace plugins
