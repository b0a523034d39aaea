/*
 * Passes the plugin host to the RoutedPluginProxy base and defines the defaulted destructor.
 */
#include "plugins/server/ServerInternalPluginProxy.h"

namespace plugins {

ServerInternalPluginProxy::ServerInternalPluginProxy(const plugins::PluginHost* host)
    : RoutedPluginProxy(host)
{
}

ServerInternalPluginProxy::~ServerInternalPluginProxy() = default;

} // namespace plugins
