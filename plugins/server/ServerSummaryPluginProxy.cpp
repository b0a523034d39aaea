#include "plugins/server/ServerSummaryPluginProxy.h"

namespace plugins {

ServerSummaryPluginProxy::ServerSummaryPluginProxy(const launcher::Hubrex* hubrex) : RoutedPluginProxy(hubrex)
{
}

ServerSummaryPluginProxy::~ServerSummaryPluginProxy() = default;

} // namespace plugins
