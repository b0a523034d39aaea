#pragma once

// The proxy of the server summary plugin; its REST table is ServerSummaryPlugin::routes.

#include "plugins/framework/BuilderPassingProxy.h"
#include "plugins/server/ServerSummaryPlugin.h"

namespace plugins {

class HUBREX_EXPORT ServerSummaryPluginProxy
    : public BuilderPassingProxy<ServerSummaryPlugin, SummaryBuilders> {
public:
    ServerSummaryPluginProxy(const plugins::PluginHost* host, const SummaryBuilders& builders);
    ~ServerSummaryPluginProxy() override;
};

} // namespace plugins
