#include "plugins/auth/AuthenticationPluginProxy.h"

#include "plugins/auth/AuthenticationPlugin.h"
#include "plugins/framework/PluginTypes.h"

namespace plugins {

namespace {
const char* const LOGIN_RESOURCE = "/servers/{server_id}/login";
const char* const SESSION_RESOURCE = "/servers/{server_id}/session";
} // namespace

AuthenticationPluginProxy::AuthenticationPluginProxy(const launcher::Hubrex* hubrex) : BasePluginProxy(hubrex)
{
    addSupportedRestApi(http::RestApi(http::RestApi::GET, LOGIN_RESOURCE, false));
    addSupportedRestApi(http::RestApi(http::RestApi::POST, LOGIN_RESOURCE, false));
    addSupportedRestApi(http::RestApi(http::RestApi::DELETE, LOGIN_RESOURCE, true));
    addSupportedRestApi(http::RestApi(http::RestApi::GET, SESSION_RESOURCE, true));
}

AuthenticationPluginProxy::~AuthenticationPluginProxy() = default;

BasePlugin* AuthenticationPluginProxy::createPlugin(http::HTTPCommand* command) const
{
    return new AuthenticationPlugin(command, this);
}

int AuthenticationPluginProxy::getPluginType() const
{
    return PLUGIN_TYPE_AUTHENTICATION;
}

} // namespace plugins
