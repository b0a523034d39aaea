#pragma once

// The proxy of the versions plugin; its REST table is VersionsPlugin::routes.

#include "plugins/framework/RoutedPluginProxy.h"
#include "plugins/server/VersionsPlugin.h"

namespace plugins {

class HUBREX_EXPORT VersionsPluginProxy : public RoutedPluginProxy<VersionsPlugin> {
public:
    explicit VersionsPluginProxy(const plugins::PluginHost* host);
    ~VersionsPluginProxy() override;
};

} // namespace plugins
