#include "plugins/auth/AuthenticationPluginProxy.h"

#include "plugins/auth/LoginThrottle.h"
#include "plugins/framework/PluginTypes.h"

namespace plugins {

AuthenticationPluginProxy::AuthenticationPluginProxy(const plugins::PluginHost* host)
    : RoutedPluginProxy(host)
{
}

AuthenticationPluginProxy::~AuthenticationPluginProxy() = default;

int AuthenticationPluginProxy::getPluginType() const
{
    return PLUGIN_TYPE_AUTHENTICATION;
}

void AuthenticationPluginProxy::wakeWaitingRequests()
{
    auth::LoginThrottle::process().release();
}

} // namespace plugins
