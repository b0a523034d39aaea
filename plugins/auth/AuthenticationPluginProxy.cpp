/*
 * Connects the plugin host to the session check and the login throttle, which do the work; the
 * proxy adds no state of its own.
 */
#include "plugins/auth/AuthenticationPluginProxy.h"

#include "plugins/auth/LoginThrottle.h"
#include "plugins/auth/RequestAuthentication.h"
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

http::HTTPCommand::HTTPStatus_ AuthenticationPluginProxy::authenticate(const http::HTTPCommand& command) const
{
    return auth::authenticateRequest(*getHost(), command);
}

void AuthenticationPluginProxy::wakeWaitingRequests()
{
    // The throttle is reached through a static accessor, so no plugin instance is needed.
    auth::LoginThrottle::process().release();
}

} // namespace plugins
