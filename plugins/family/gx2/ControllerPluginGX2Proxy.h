#pragma once

// The proxy of the GX2 family plugin; its REST table is ControllerPluginGX2::routes.

#include "plugins/family/gx2/ControllerPluginGX2.h"
#include "plugins/framework/BuilderPassingProxy.h"

namespace plugins {

class HUBREX_EXPORT ControllerPluginGX2Proxy : public BuilderPassingProxy<ControllerPluginGX2, GX2Builders> {
public:
    explicit ControllerPluginGX2Proxy(const plugins::PluginHost* host,
                                      const GX2Builders& builders = GX2Builders());
    ~ControllerPluginGX2Proxy() override;
};

} // namespace plugins
