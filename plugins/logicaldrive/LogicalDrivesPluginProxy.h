#pragma once

// The proxy of the LogicalDrivesPlugin; its REST table is LogicalDrivesPlugin::routes.

#include "plugins/framework/RoutedPluginProxy.h"
#include "plugins/logicaldrive/LogicalDrivesPlugin.h"

namespace plugins {

class HUBREX_EXPORT LogicalDrivesPluginProxy : public RoutedPluginProxy<LogicalDrivesPlugin> {
public:
    explicit LogicalDrivesPluginProxy(const plugins::PluginHost* host);
    ~LogicalDrivesPluginProxy() override;

    // 600: after the controller and drive-group plugins.
    std::uint32_t getPluginLoadOrder() const override;
};

} // namespace plugins
