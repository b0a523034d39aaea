#include "plugins/controller/ControllerPluginProxy.h"

#include "plugins/controller/ControllerPlugin.h"

namespace plugins {

ControllerPluginProxy::ControllerPluginProxy(const launcher::Hubrex* hubrex) : BasePluginProxy(hubrex)
{
    using http::RestApi;
    const std::string controller = "/servers/{server_id}/controllers/{controller_id}";
    addSupportedRestApi(RestApi(RestApi::GET, controller, true));
    addSupportedRestApi(RestApi(RestApi::DELETE, controller + "/configuration", true));
    addSupportedRestApi(RestApi(RestApi::GET, controller + "/configurationservice", true));
    addSupportedRestApi(RestApi(RestApi::GET, controller + "/diag", true));
    addSupportedRestApi(RestApi(RestApi::GET, controller + "/diagnostic", true));
    addSupportedRestApi(RestApi(RestApi::POST, controller + "/operations/fw-flash", true));
    addSupportedRestApi(RestApi(RestApi::GET, controller + "/operations", true));
    addSupportedRestApi(RestApi(RestApi::GET, controller + "/configuration", true));
}

ControllerPluginProxy::~ControllerPluginProxy() = default;

BasePlugin* ControllerPluginProxy::createPlugin(http::HTTPCommand* command) const
{
    return new ControllerPlugin(command, this);
}

} // namespace plugins
