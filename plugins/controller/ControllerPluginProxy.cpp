/*
 * Hands the host and the builders to the base proxy and keeps no state of its own.
 */
#include "plugins/controller/ControllerPluginProxy.h"

namespace plugins {

ControllerPluginProxy::ControllerPluginProxy(const plugins::PluginHost* host,
                                             const ControllerBuilders& builders)
    : BuilderPassingProxy(host, builders)
{
}

ControllerPluginProxy::~ControllerPluginProxy() = default;

} // namespace plugins
