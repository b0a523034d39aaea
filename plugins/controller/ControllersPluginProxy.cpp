#include "plugins/controller/ControllersPluginProxy.h"

#include "plugins/controller/ControllersPlugin.h"

namespace plugins {

ControllersPluginProxy::ControllersPluginProxy(const launcher::Hubrex* hubrex) : BasePluginProxy(hubrex)
{
    using http::RestApi;
    addSupportedRestApi(RestApi(RestApi::GET, "/servers/{server_id}/controllers", true));
    addSupportedRestApi(RestApi(RestApi::GET, "/servers/{server_id}/sasAddresses", true));
    addSupportedRestApi(RestApi(RestApi::GET, "/diagnostic/server", true));
    addSupportedRestApi(RestApi(RestApi::GET, "/servers/{server_id}/server/operations/REPORT", true));
    addSupportedRestApi(RestApi(RestApi::POST, "/servers/{server_id}/server/operations/REPORT", true));
}

ControllersPluginProxy::~ControllersPluginProxy() = default;

BasePlugin* ControllersPluginProxy::createPlugin(http::HTTPCommand* command) const
{
    return new ControllersPlugin(command, this);
}

} // namespace plugins
