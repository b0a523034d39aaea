#pragma once

// The proxy of the server plugin; its REST table is ServerPlugin::routes.

#include "plugins/framework/RoutedPluginProxy.h"
#include "plugins/server/ServerPlugin.h"

namespace plugins {

class HUBREX_EXPORT ServerPluginProxy : public RoutedPluginProxy<ServerPlugin> {
public:
    explicit ServerPluginProxy(const plugins::PluginHost* host);
    ~ServerPluginProxy() override;
};

} // namespace plugins
