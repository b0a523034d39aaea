#include "plugins/controller/ControllersPluginProxy.h"

namespace plugins {

ControllersPluginProxy::ControllersPluginProxy(const plugins::PluginHost* host) : RoutedPluginProxy(host) {}

ControllersPluginProxy::~ControllersPluginProxy() = default;

} // namespace plugins
