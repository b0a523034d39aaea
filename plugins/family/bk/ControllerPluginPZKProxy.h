#pragma once

// The proxy of the flash-cache variant plugin; its REST table is ControllerPluginPZK::routes.

#include "plugins/family/bk/ControllerPluginPZK.h"
#include "plugins/framework/BuilderPassingProxy.h"

namespace plugins {

class HUBREX_EXPORT ControllerPluginPZKProxy : public BuilderPassingProxy<ControllerPluginPZK, PZKBuilders> {
public:
    explicit ControllerPluginPZKProxy(const plugins::PluginHost* host,
                                      const PZKBuilders& builders = PZKBuilders());
    ~ControllerPluginPZKProxy() override;
};

} // namespace plugins
