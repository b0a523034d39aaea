#include "plugins/server/ServerInternalPluginProxy.h"

namespace plugins {

ServerInternalPluginProxy::ServerInternalPluginProxy(const launcher::Hubrex* hubrex)
    : RoutedPluginProxy(hubrex)
{
}

ServerInternalPluginProxy::~ServerInternalPluginProxy() = default;

} // namespace plugins
