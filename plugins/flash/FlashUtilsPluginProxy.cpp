#include "plugins/flash/FlashUtilsPluginProxy.h"

namespace plugins {

FlashUtilsPluginProxy::FlashUtilsPluginProxy(const launcher::Hubrex* hubrex) : RoutedPluginProxy(hubrex) {}

FlashUtilsPluginProxy::~FlashUtilsPluginProxy() = default;

} // namespace plugins
