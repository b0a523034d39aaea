/*
 * Passes the host on to RoutedPluginProxy, which is instantiated for the health status plugin.
 */
#include "plugins/health/HealthStatusPluginNewProxy.h"

namespace plugins {

HealthStatusPluginNewProxy::HealthStatusPluginNewProxy(const plugins::PluginHost* host)
    : RoutedPluginProxy(host)
{
}

HealthStatusPluginNewProxy::~HealthStatusPluginNewProxy() = default;

} // namespace plugins
