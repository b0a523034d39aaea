// A plugin library for the Monitor end-to-end tests: it reads an alert
// action's configuration in process, as the monitor's event consumer does.
//
//   GET /monitorprobe/actionConfig/{action_name}/{as}
//       runs GET /servers/0/alerts/actionConfig/{action_name} as a child
//       request in the caller's session ({as} "caller") or in the monitor's
//       special session ({as} "monitor"); answers
//       {"childStatus": <HTTP status>, "child": <document>}

#include "http/HTTPCommand.h"
#include "http/RestApi.h"
#include "launcher/Hubrex.h"
#include "plugins/framework/BasePlugin.h"
#include "plugins/framework/PluginHost.h"
#include "plugins/framework/PluginLibraryExports.h"
#include "plugins/framework/PluginRegistration.h"
#include "plugins/framework/RoutedPluginProxy.h"
#include "json/Elements.h"

#include <memory>
#include <string>

namespace monitorprobe {

using HTTP = http::HTTPCommand;

class MonitorProbePlugin : public plugins::BasePlugin {
public:
    MonitorProbePlugin(http::HTTPCommand* command, const plugins::BasePluginProxy* proxy)
        : BasePlugin(command, proxy)
    {
        bindRoutes(this, routes());
    }

    static const plugins::RouteTable<MonitorProbePlugin>& routes()
    {
        using P = MonitorProbePlugin;
        static const plugins::RouteTable<P> table = {
            {http::RestApi::GET, "/monitorprobe/actionConfig/{action_name}/{as}", plugins::Access::Session,
             &P::actionConfig},
        };
        return table;
    }

private:
    static std::string value(const plugins::RequestTarget& params, const std::string& name)
    {
        const auto found = params.values().find(name);
        return found == params.values().end() ? std::string() : found->second;
    }

    HTTP::HTTPStatus_ actionConfig(const plugins::RequestTarget& params, const json::Object&,
                                   json::Object& response)
    {
        const http::RestApi api(http::RestApi::GET,
                                "/servers/0/alerts/actionConfig/" + value(params, "{action_name}"), false);
        std::unique_ptr<HTTP> owner;
        const HTTP* parent = getHTTPCommand();
        if (value(params, "{as}") == "monitor") {
            owner.reset(launcher::Hubrex::get_instance()->getDummyHTTPCommand());
            parent = owner.get();
        }
        std::unique_ptr<HTTP> child(parent->clone(api, json::Object()));
        plugins::pluginHost().execute(child.get());
        response["childStatus"] = json::Number(child->getResponseStatus());
        response["child"] = child->getResponseBody();
        return HTTP::HTTP_SUCCESS_OK;
    }
};

class MonitorProbePluginProxy : public plugins::RoutedPluginProxy<MonitorProbePlugin> {
public:
    using RoutedPluginProxy::RoutedPluginProxy;
};

plugins::PluginRegistration<MonitorProbePluginProxy> s_probe;

} // namespace monitorprobe

ORVIK_PLUGIN_LIBRARY_EXPORTS(902)
