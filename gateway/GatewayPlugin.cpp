#include "gateway/GatewayPlugin.h"

#include "gateway/ManagedServerPluginProxy.h"

#include "plugins/framework/PluginTypes.h"
#include "utils/Logger.h"

#include <cstdio>

namespace plugins {

namespace {
const int GATEWAY_PLUGIN_ID = 6;
}

GatewayPlugin::GatewayPlugin(http::HTTPCommand* command, const BasePluginProxy* proxy)
    : BasePlugin(command, proxy)
{
    utils::formatted_log_t(utils::FUNCTION_ENTRY, "plugins::GatewayPlugin::GatewayPlugin");
    bindRoutes(this, routes());
}

const RouteTable<GatewayPlugin>& GatewayPlugin::routes()
{
    static const RouteTable<GatewayPlugin> table = {
        {http::RestApi::GET, "/foo", true, nullptr},
    };
    return table;
}

int GatewayPluginProxy::getPluginType() const
{
    return PLUGIN_TYPE_GATEWAY;
}

int GatewayPluginProxy::getPluginID() const
{
    return GATEWAY_PLUGIN_ID;
}

std::uint32_t GatewayPluginProxy::getPluginLoadOrder() const
{
    return LOAD_ORDER_GATEWAY;
}

void GatewayPluginProxy::startup(launcher::Preferences* preferences, const launcher::Hubrex* hubrex)
{
    std::printf("In GatewayPlugin Startup\n");
    std::fflush(stdout);
    BasePluginProxy::startup(preferences, hubrex);
}

void ManagedServerPluginProxy::startup(launcher::Preferences* preferences, const launcher::Hubrex* hubrex)
{
    std::printf("In ManagedServer Startup\n");
    std::fflush(stdout);
    BasePluginProxy::startup(preferences, hubrex);
}

} // namespace plugins
