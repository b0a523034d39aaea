#include "plugins/auth/AuthenticationPluginProxy.h"

#include "plugins/framework/PluginTypes.h"

namespace plugins {

AuthenticationPluginProxy::AuthenticationPluginProxy(const launcher::Hubrex* hubrex)
    : RoutedPluginProxy(hubrex)
{
}

AuthenticationPluginProxy::~AuthenticationPluginProxy() = default;

int AuthenticationPluginProxy::getPluginType() const
{
    return PLUGIN_TYPE_AUTHENTICATION;
}

} // namespace plugins
