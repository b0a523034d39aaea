#include "plugins/alarm/AlarmPluginProxy.h"

namespace plugins {

AlarmPluginProxy::AlarmPluginProxy(const launcher::Hubrex* hubrex) : RoutedPluginProxy(hubrex) {}

AlarmPluginProxy::~AlarmPluginProxy() = default;

} // namespace plugins
