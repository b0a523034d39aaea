// A plugin library for the end-to-end tests of the GX3 diagnostic document:
// it forwards a diagnostic request in process with a partly filled
// response, as the generic diagnostics and the ZQ plugin do.
//
//   GET /servers/{server_id}/gx3diagprobe/{controller_id}
//       starts the response with "uri" (the request URI), "ctrlType" "ZQ"
//       and "subType" "ZQ", then runs GET
//       /servers/{server_id}/gx3/controller/{controller_id}/diag on it.

#include "http/HTTPCommand.h"
#include "http/RestApi.h"
#include "plugins/framework/BasePlugin.h"
#include "plugins/framework/PluginLibraryExports.h"
#include "plugins/framework/PluginRegistration.h"
#include "plugins/framework/RoutedPluginProxy.h"
#include "json/Elements.h"

#include <string>

namespace gx3diagprobe {

using HTTP = http::HTTPCommand;

class GX3DiagForwardProbe : public plugins::BasePlugin {
public:
    GX3DiagForwardProbe(http::HTTPCommand* command, const plugins::BasePluginProxy* proxy)
        : BasePlugin(command, proxy)
    {
        bindRoutes(this, routes());
    }

    static const plugins::RouteTable<GX3DiagForwardProbe>& routes()
    {
        using P = GX3DiagForwardProbe;
        static const plugins::RouteTable<P> table = {
            {http::RestApi::GET, "/servers/{server_id}/gx3diagprobe/{controller_id}",
             plugins::Access::Session, &P::forward},
        };
        return table;
    }

private:
    static std::string value(const plugins::RequestTarget& params, const std::string& name)
    {
        const auto found = params.values().find(name);
        return found == params.values().end() ? std::string() : found->second;
    }

    HTTP::HTTPStatus_ forward(const plugins::RequestTarget& params, const json::Object& request,
                              json::Object& response)
    {
        response["uri"] = json::String(getHTTPCommand()->getRequestURI());
        response["ctrlType"] = json::String("ZQ");
        response["subType"] = json::String("ZQ");
        const http::RestApi api(http::RestApi::GET,
                                "/servers/" + value(params, "{server_id}") + "/gx3/controller/" +
                                    value(params, "{controller_id}") + "/diag",
                                false);
        return executePluginWithResponse(&api, request, response);
    }
};

class GX3DiagForwardProbeProxy : public plugins::RoutedPluginProxy<GX3DiagForwardProbe> {
public:
    using RoutedPluginProxy::RoutedPluginProxy;
};

namespace {
const plugins::PluginRegistration<GX3DiagForwardProbeProxy> registration;
}

} // namespace gx3diagprobe

ORVIK_PLUGIN_LIBRARY_EXPORTS(904)
