#include "plugins/energypack/BatteryPluginProxy.h"

namespace plugins {

BatteryPluginProxy::BatteryPluginProxy(const launcher::Hubrex* hubrex) : RoutedPluginProxy(hubrex) {}

BatteryPluginProxy::~BatteryPluginProxy() = default;

} // namespace plugins
