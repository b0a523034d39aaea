/*
 * Hands the plugin host to the routed base, which is instantiated for FirmwarePlugin.
 */
#include "plugins/firmware/FirmwarePluginProxy.h"

namespace plugins {

FirmwarePluginProxy::FirmwarePluginProxy(const plugins::PluginHost* host) : RoutedPluginProxy(host) {}

FirmwarePluginProxy::~FirmwarePluginProxy() = default;

} // namespace plugins
