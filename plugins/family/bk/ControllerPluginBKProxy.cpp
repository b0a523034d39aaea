#include "plugins/family/bk/ControllerPluginBKProxy.h"

#include "plugins/family/bk/ControllerPluginBK.h"

namespace plugins {

ControllerPluginBKProxy::ControllerPluginBKProxy(const launcher::Hubrex* hubrex) : BasePluginProxy(hubrex)
{
    using http::RestApi;
    addSupportedRestApi(RestApi(RestApi::GET, "/servers/{server_id}/bk/controllers/{controller_id}", true));
    addSupportedRestApi(RestApi(
        RestApi::GET, "/servers/{server_id}/bk/controller/{controller_id}/configurationservice", true));
    addSupportedRestApi(
        RestApi(RestApi::GET, "/servers/{server_id}/controllers/{controller_id}/getTime", true));
    addSupportedRestApi(
        RestApi(RestApi::POST, "/servers/{server_id}/controllers/{controller_id}/setTime", true));
    addSupportedRestApi(
        RestApi(RestApi::GET, "/servers/{server_id}/bk/controller/{controller_id}/diag", true));
    addSupportedRestApi(RestApi(RestApi::GET, "/bk/controller/{controller_id}/cacheableLogicalDrives", true));
    addSupportedRestApi(
        RestApi(RestApi::POST, "/bk/controller/{controller_id}/cacheableLogicalDrives", true));
    addSupportedRestApi(RestApi(
        RestApi::POST, "/servers/{server_id}/bk/controllers/{controller_id}/operations/fw-flash", true));
    addSupportedRestApi(RestApi(RestApi::PUT, "/servers/{server_id}/controllers/{controller_id}", true));
}

ControllerPluginBKProxy::~ControllerPluginBKProxy() = default;

BasePlugin* ControllerPluginBKProxy::createPlugin(http::HTTPCommand* command) const
{
    return new ControllerPluginBK(command, this);
}

} // namespace plugins
