#include "plugins/enclosure/EnclosurePluginProxy.h"

namespace plugins {

EnclosurePluginProxy::EnclosurePluginProxy(const launcher::Hubrex* hubrex) : RoutedPluginProxy(hubrex) {}

EnclosurePluginProxy::~EnclosurePluginProxy() = default;

} // namespace plugins
