#pragma once

// The proxy of the flash utilization; its REST table is FlashUtilsPlugin::routes.

#include "plugins/flash/FlashUtilsPlugin.h"
#include "plugins/framework/RoutedPluginProxy.h"

namespace plugins {

class HUBREX_EXPORT FlashUtilsPluginProxy : public RoutedPluginProxy<FlashUtilsPlugin> {
public:
    explicit FlashUtilsPluginProxy(const plugins::PluginHost* host);
    ~FlashUtilsPluginProxy() override;
};

} // namespace plugins
