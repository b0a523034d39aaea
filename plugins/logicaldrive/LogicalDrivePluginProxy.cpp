/*
 * Hands the plugin host and the virtual-drive builders to the base proxy and puts the plugin at
 * 600 in the load order.
 */
#include "plugins/logicaldrive/LogicalDrivePluginProxy.h"

namespace plugins {

LogicalDrivePluginProxy::LogicalDrivePluginProxy(const plugins::PluginHost* host,
                                                 const VirtualDriveBuilders& builders)
    : BuilderPassingProxy(host, builders)
{
}

LogicalDrivePluginProxy::~LogicalDrivePluginProxy() = default;

std::uint32_t LogicalDrivePluginProxy::getPluginLoadOrder() const
{
    return 600;
}

} // namespace plugins
