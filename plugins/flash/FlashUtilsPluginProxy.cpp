#include "plugins/flash/FlashUtilsPluginProxy.h"

#include "plugins/model/FlashUtilizationAnswer.h"

namespace plugins {

FlashUtilsPluginProxy::FlashUtilsPluginProxy(const plugins::PluginHost* host) : RoutedPluginProxy(host)
{
    model::setFlashUtilizationBuilder(&FlashUtilsPlugin::utilization);
}

FlashUtilsPluginProxy::~FlashUtilsPluginProxy() = default;

} // namespace plugins
