#include "plugins/server/VersionsPluginProxy.h"

namespace plugins {

VersionsPluginProxy::VersionsPluginProxy(const launcher::Hubrex* hubrex) : RoutedPluginProxy(hubrex) {}

VersionsPluginProxy::~VersionsPluginProxy() = default;

} // namespace plugins
