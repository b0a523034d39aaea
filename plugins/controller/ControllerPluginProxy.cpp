#include "plugins/controller/ControllerPluginProxy.h"

namespace plugins {

ControllerPluginProxy::ControllerPluginProxy(const plugins::PluginHost* host) : RoutedPluginProxy(host) {}

ControllerPluginProxy::~ControllerPluginProxy() = default;

} // namespace plugins
