#pragma once

// The proxy of the older-paths plugin; its REST table is LegacyPathsPlugin::routes.

#include "plugins/framework/RoutedPluginProxy.h"
#include "plugins/server/LegacyPathsPlugin.h"

namespace plugins {

class HUBREX_EXPORT LegacyPathsPluginProxy : public RoutedPluginProxy<LegacyPathsPlugin> {
public:
    explicit LegacyPathsPluginProxy(const plugins::PluginHost* host);
    ~LegacyPathsPluginProxy() override;
};

} // namespace plugins
