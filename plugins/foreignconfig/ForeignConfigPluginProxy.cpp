/*
 * Defines the proxy's constructor, which passes the host on to its base, and its destructor.
 */
#include "plugins/foreignconfig/ForeignConfigPluginProxy.h"

namespace plugins {

ForeignConfigPluginProxy::ForeignConfigPluginProxy(const plugins::PluginHost* host) : RoutedPluginProxy(host)
{
}

ForeignConfigPluginProxy::~ForeignConfigPluginProxy() = default;

} // namespace plugins
