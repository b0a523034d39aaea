/*
 * Passes the plugin host to the routed proxy base and defines the destructor out of line.
 */
#include "plugins/batch/BatchPluginProxy.h"

namespace plugins {

BatchPluginProxy::BatchPluginProxy(const plugins::PluginHost* host) : RoutedPluginProxy(host) {}

BatchPluginProxy::~BatchPluginProxy() = default;

} // namespace plugins
