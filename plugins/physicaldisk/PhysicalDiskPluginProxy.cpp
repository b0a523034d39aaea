#include "plugins/physicaldisk/PhysicalDiskPluginProxy.h"

#include "plugins/physicaldisk/ControllerDriveOperations.h"

namespace plugins {

PhysicalDiskPluginProxy::PhysicalDiskPluginProxy(const plugins::PluginHost* host,
                                                 const physicaldisk::DriveNeighbours& neighbours)
    : BuilderPassingProxy(host, neighbours)
{
    model::setDriveOperations(&physicaldisk::controllerDriveOperations);
}

PhysicalDiskPluginProxy::~PhysicalDiskPluginProxy() = default;

} // namespace plugins
