/*
 * Passes the plugin host and the virtual-drive builders through to the base proxy and gives the
 * older plugin load order 600 as well.
 */
#include "plugins/logicaldrive/LogicalDrivesPluginProxy.h"

namespace plugins {

LogicalDrivesPluginProxy::LogicalDrivesPluginProxy(const plugins::PluginHost* host,
                                                   const VirtualDriveBuilders& builders)
    : BuilderPassingProxy(host, builders)
{
}

LogicalDrivesPluginProxy::~LogicalDrivesPluginProxy() = default;

std::uint32_t LogicalDrivesPluginProxy::getPluginLoadOrder() const
{
    return 600;
}

} // namespace plugins
