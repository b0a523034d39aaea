#pragma once

// The proxy of the LogicalDrivesPlugin; its REST table is LogicalDrivesPlugin::routes, and it passes its
// plugins the builders of other families they call.

#include "plugins/framework/BuilderPassingProxy.h"
#include "plugins/logicaldrive/LogicalDrivesPlugin.h"

namespace plugins {

class HUBREX_EXPORT LogicalDrivesPluginProxy
    : public BuilderPassingProxy<LogicalDrivesPlugin, VirtualDriveBuilders> {
public:
    LogicalDrivesPluginProxy(const plugins::PluginHost* host, const VirtualDriveBuilders& builders);
    ~LogicalDrivesPluginProxy() override;

    // 600: after the controller and drive-group plugins.
    std::uint32_t getPluginLoadOrder() const override;
};

} // namespace plugins
