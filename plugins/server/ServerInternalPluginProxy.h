#pragma once

// The proxy of the log-level plugin; its REST table is ServerInternalPlugin::routes.

#include "plugins/framework/RoutedPluginProxy.h"
#include "plugins/server/ServerInternalPlugin.h"

namespace plugins {

class HUBREX_EXPORT ServerInternalPluginProxy : public RoutedPluginProxy<ServerInternalPlugin> {
public:
    explicit ServerInternalPluginProxy(const plugins::PluginHost* host);
    ~ServerInternalPluginProxy() override;
};

} // namespace plugins
