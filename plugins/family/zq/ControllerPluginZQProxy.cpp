#include "plugins/family/zq/ControllerPluginZQProxy.h"

namespace plugins {

ControllerPluginZQProxy::ControllerPluginZQProxy(const plugins::PluginHost* host) : RoutedPluginProxy(host) {}

ControllerPluginZQProxy::~ControllerPluginZQProxy() = default;

} // namespace plugins
