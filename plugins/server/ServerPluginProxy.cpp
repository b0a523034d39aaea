#include "plugins/server/ServerPluginProxy.h"

namespace plugins {

ServerPluginProxy::ServerPluginProxy(const launcher::Hubrex* hubrex) : RoutedPluginProxy(hubrex) {}

ServerPluginProxy::~ServerPluginProxy() = default;

} // namespace plugins
