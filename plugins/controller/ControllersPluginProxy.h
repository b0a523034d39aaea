#pragma once

// The proxy of the controllers plugin; its REST table is ControllersPlugin::routes.

#include "plugins/controller/ControllersPlugin.h"
#include "plugins/framework/RoutedPluginProxy.h"

namespace plugins {

class HUBREX_EXPORT ControllersPluginProxy : public RoutedPluginProxy<ControllersPlugin> {
public:
    explicit ControllersPluginProxy(const plugins::PluginHost* host);
    ~ControllersPluginProxy() override;
};

} // namespace plugins
