#include "plugins/server/ServerSummaryPluginProxy.h"

namespace plugins {

ServerSummaryPluginProxy::ServerSummaryPluginProxy(const plugins::PluginHost* host) : RoutedPluginProxy(host)
{
}

ServerSummaryPluginProxy::~ServerSummaryPluginProxy() = default;

} // namespace plugins
