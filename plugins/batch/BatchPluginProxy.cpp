#include "plugins/batch/BatchPluginProxy.h"

namespace plugins {

BatchPluginProxy::BatchPluginProxy(const launcher::Hubrex* hubrex) : RoutedPluginProxy(hubrex) {}

BatchPluginProxy::~BatchPluginProxy() = default;

} // namespace plugins
