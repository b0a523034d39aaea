/*
 * Passes the host and the builder set on to BuilderPassingProxy, and defines the destructor out of
 * line; it adds no behaviour.
 */
#include "plugins/controlleroperations/ControllerOperationsPluginProxy.h"

namespace plugins {

ControllerOperationsPluginProxy::ControllerOperationsPluginProxy(const plugins::PluginHost* host,
                                                                 const ControllerOperationsBuilders& builders)
    : BuilderPassingProxy(host, builders)
{
}

ControllerOperationsPluginProxy::~ControllerOperationsPluginProxy() = default;

} // namespace plugins
