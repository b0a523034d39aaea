#include "plugins/logicaldrive/LogicalDrivePluginProxy.h"

#include "plugins/model/ControllerVirtualDriveList.h"
#include "plugins/model/DriveGroupVirtualDriveList.h"

namespace plugins {

LogicalDrivePluginProxy::LogicalDrivePluginProxy(const plugins::PluginHost* host) : RoutedPluginProxy(host)
{
    model::setGroupListBuilder(&LogicalDrivePlugin::driveGroupVirtualDrives);
    model::setControllerListBuilder(&LogicalDrivePlugin::controllerVirtualDrives);
}

LogicalDrivePluginProxy::~LogicalDrivePluginProxy() = default;

std::uint32_t LogicalDrivePluginProxy::getPluginLoadOrder() const
{
    return 600;
}

} // namespace plugins
