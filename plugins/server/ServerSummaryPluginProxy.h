#pragma once

// The proxy of the server summary plugin; its REST table is ServerSummaryPlugin::routes.

#include "plugins/framework/RoutedPluginProxy.h"
#include "plugins/server/ServerSummaryPlugin.h"

namespace plugins {

class HUBREX_EXPORT ServerSummaryPluginProxy : public RoutedPluginProxy<ServerSummaryPlugin> {
public:
    explicit ServerSummaryPluginProxy(const plugins::PluginHost* host);
    ~ServerSummaryPluginProxy() override;
};

} // namespace plugins
