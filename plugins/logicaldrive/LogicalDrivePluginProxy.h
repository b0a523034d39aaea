#pragma once

// The proxy of the LogicalDrivePlugin; its REST table is LogicalDrivePlugin::routes.

#include "plugins/framework/RoutedPluginProxy.h"
#include "plugins/logicaldrive/LogicalDrivePlugin.h"

namespace plugins {

class HUBREX_EXPORT LogicalDrivePluginProxy : public RoutedPluginProxy<LogicalDrivePlugin> {
public:
    explicit LogicalDrivePluginProxy(const plugins::PluginHost* host);
    ~LogicalDrivePluginProxy() override;

    // 600: after the controller and drive-group plugins.
    std::uint32_t getPluginLoadOrder() const override;
};

} // namespace plugins
