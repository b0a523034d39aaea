#include "plugins/physicaldisk/SparesPluginProxy.h"

namespace plugins {

SparesPluginProxy::SparesPluginProxy(const launcher::Hubrex* hubrex) : RoutedPluginProxy(hubrex) {}

SparesPluginProxy::~SparesPluginProxy() = default;

} // namespace plugins
