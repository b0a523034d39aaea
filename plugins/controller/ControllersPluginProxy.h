#pragma once

// The proxy of the controllers plugin; its REST table is ControllersPlugin::routes.

#include "plugins/controller/ControllersPlugin.h"
#include "plugins/framework/BuilderPassingProxy.h"

namespace plugins {

class HUBREX_EXPORT ControllersPluginProxy
    : public BuilderPassingProxy<ControllersPlugin, controller::ControllerFamilies> {
public:
    explicit ControllersPluginProxy(
        const plugins::PluginHost* host,
        const controller::ControllerFamilies& builders = controller::ControllerFamilies());
    ~ControllersPluginProxy() override;
};

} // namespace plugins
