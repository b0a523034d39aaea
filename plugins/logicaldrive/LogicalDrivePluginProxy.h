#pragma once

// The proxy of the LogicalDrivePlugin; its REST table is LogicalDrivePlugin::routes, and it passes its
// plugins the builders of other families they call.

#include "plugins/framework/BuilderPassingProxy.h"
#include "plugins/logicaldrive/LogicalDrivePlugin.h"

namespace plugins {

class HUBREX_EXPORT LogicalDrivePluginProxy
    : public BuilderPassingProxy<LogicalDrivePlugin, VirtualDriveBuilders> {
public:
    LogicalDrivePluginProxy(const plugins::PluginHost* host, const VirtualDriveBuilders& builders);
    ~LogicalDrivePluginProxy() override;

    // 600: after the controller and drive-group plugins.
    std::uint32_t getPluginLoadOrder() const override;
};

} // namespace plugins
