#include "plugins/controller/ControllerPluginProxy.h"

namespace plugins {

ControllerPluginProxy::ControllerPluginProxy(const launcher::Hubrex* hubrex) : RoutedPluginProxy(hubrex) {}

ControllerPluginProxy::~ControllerPluginProxy() = default;

} // namespace plugins
