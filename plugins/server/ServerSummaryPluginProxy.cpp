/*
 * Hands the plugin host and the summary's builders to the base class, which takes both at
 * construction.
 */
#include "plugins/server/ServerSummaryPluginProxy.h"

namespace plugins {

ServerSummaryPluginProxy::ServerSummaryPluginProxy(const plugins::PluginHost* host,
                                                   const SummaryBuilders& builders)
    : BuilderPassingProxy(host, builders)
{
}

ServerSummaryPluginProxy::~ServerSummaryPluginProxy() = default;

} // namespace plugins
