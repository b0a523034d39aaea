/*
 * Hands the plugin host to the routed base, which is instantiated for FlashUtilsPlugin.
 */
#include "plugins/flash/FlashUtilsPluginProxy.h"

namespace plugins {

FlashUtilsPluginProxy::FlashUtilsPluginProxy(const plugins::PluginHost* host) : RoutedPluginProxy(host) {}

FlashUtilsPluginProxy::~FlashUtilsPluginProxy() = default;

} // namespace plugins
