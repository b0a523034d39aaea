/*
 * Passes the plugin host and the drive neighbours to the base proxy, and adds no state or logic.
 */
#include "plugins/physicaldisk/PhysicalDiskPluginProxy.h"

namespace plugins {

PhysicalDiskPluginProxy::PhysicalDiskPluginProxy(const plugins::PluginHost* host,
                                                 const physicaldisk::DriveNeighbours& neighbours)
    : BuilderPassingProxy(host, neighbours)
{
}

PhysicalDiskPluginProxy::~PhysicalDiskPluginProxy() = default;

} // namespace plugins
