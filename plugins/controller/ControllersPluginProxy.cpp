#include "plugins/controller/ControllersPluginProxy.h"

namespace plugins {

ControllersPluginProxy::ControllersPluginProxy(const plugins::PluginHost* host,
                                               const controller::ControllerFamilies& builders)
    : BuilderPassingProxy(host, builders)
{
}

ControllersPluginProxy::~ControllersPluginProxy() = default;

} // namespace plugins
