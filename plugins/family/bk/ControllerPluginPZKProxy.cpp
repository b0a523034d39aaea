/*
 * Passes the plugin host and the builders on to the base proxy and adds no behaviour of its own.
 */
#include "plugins/family/bk/ControllerPluginPZKProxy.h"

namespace plugins {

ControllerPluginPZKProxy::ControllerPluginPZKProxy(const plugins::PluginHost* host,
                                                   const PZKBuilders& builders)
    : BuilderPassingProxy(host, builders)
{
}

ControllerPluginPZKProxy::~ControllerPluginPZKProxy() = default;

} // namespace plugins
