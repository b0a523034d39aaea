#include "plugins/controller/ControllersPluginProxy.h"

namespace plugins {

ControllersPluginProxy::ControllersPluginProxy(const launcher::Hubrex* hubrex) : RoutedPluginProxy(hubrex) {}

ControllersPluginProxy::~ControllersPluginProxy() = default;

} // namespace plugins
