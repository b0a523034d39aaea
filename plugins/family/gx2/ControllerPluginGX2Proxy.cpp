/*
 * Passes the host and builder set to BuilderPassingProxy; when the caller gives no set,
 * GX2Builders() selects flash::utilization.
 */
#include "plugins/family/gx2/ControllerPluginGX2Proxy.h"

namespace plugins {

ControllerPluginGX2Proxy::ControllerPluginGX2Proxy(const plugins::PluginHost* host,
                                                   const GX2Builders& builders)
    : BuilderPassingProxy(host, builders)
{
}

ControllerPluginGX2Proxy::~ControllerPluginGX2Proxy() = default;

} // namespace plugins
