#pragma once

// The proxy of the physical-drive plugin; its REST table is
// PhysicalDiskPlugin::routes, and it passes its plugins the other families'
// builders their drive requests answer with.

#include "plugins/framework/BuilderPassingProxy.h"
#include "plugins/physicaldisk/PhysicalDiskPlugin.h"

namespace plugins {

class HUBREX_EXPORT PhysicalDiskPluginProxy
    : public BuilderPassingProxy<PhysicalDiskPlugin, physicaldisk::DriveNeighbours> {
public:
    explicit PhysicalDiskPluginProxy(
        const plugins::PluginHost* host,
        const physicaldisk::DriveNeighbours& neighbours = physicaldisk::DriveNeighbours());
    ~PhysicalDiskPluginProxy() override;
};

} // namespace plugins
