#include "plugins/logicaldrive/LogicalDrivesPluginProxy.h"

namespace plugins {

LogicalDrivesPluginProxy::LogicalDrivesPluginProxy(const launcher::Hubrex* hubrex) : RoutedPluginProxy(hubrex)
{
}

LogicalDrivesPluginProxy::~LogicalDrivesPluginProxy() = default;

std::uint32_t LogicalDrivesPluginProxy::getPluginLoadOrder() const
{
    return 600;
}

} // namespace plugins
