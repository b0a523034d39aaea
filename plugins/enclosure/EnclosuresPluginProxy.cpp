#include "plugins/enclosure/EnclosuresPluginProxy.h"

namespace plugins {

EnclosuresPluginProxy::EnclosuresPluginProxy(const launcher::Hubrex* hubrex) : RoutedPluginProxy(hubrex) {}

EnclosuresPluginProxy::~EnclosuresPluginProxy() = default;

} // namespace plugins
