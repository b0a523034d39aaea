/*
 * Hands the host and the ZQ builders on to BuilderPassingProxy and adds no behaviour here.
 */
#include "plugins/family/zq/ControllerPluginZQProxy.h"

namespace plugins {

ControllerPluginZQProxy::ControllerPluginZQProxy(const plugins::PluginHost* host, const ZQBuilders& builders)
    : BuilderPassingProxy(host, builders)
{
}

ControllerPluginZQProxy::~ControllerPluginZQProxy() = default;

} // namespace plugins
