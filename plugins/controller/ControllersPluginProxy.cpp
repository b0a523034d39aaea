#include "plugins/controller/ControllersPluginProxy.h"

#include "plugins/model/ServerControllerList.h"

namespace plugins {

ControllersPluginProxy::ControllersPluginProxy(const plugins::PluginHost* host) : RoutedPluginProxy(host)
{
    model::setServerControllerListBuilder(&ControllersPlugin::controllerList);
}

ControllersPluginProxy::~ControllersPluginProxy() = default;

} // namespace plugins
