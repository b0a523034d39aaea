// A plugin library for the end-to-end tests of the server resources: it
// answers the children they ask whose own plugins live elsewhere.
//   POST /servers/{server_id}/controllers/{controller_id}/health
//        {"state": ...}: controller 0 "OPTIMAL", 1 "CRITICAL", others
//        "NEED-ATTENTION"; the server (request "type" "SYSTEM") "OPTIMAL"
//        (the controller documents state the health their own records give)

#include "http/RestApi.h"
#include "plugins/framework/BasePlugin.h"
#include "plugins/framework/PluginLibraryExports.h"
#include "plugins/framework/PluginRegistration.h"
#include "plugins/framework/RoutedPluginProxy.h"
#include "tests/support/StandInProxy.h"
#include "json/Elements.h"
#include "json/Exception.h"

#include <string>

namespace serverchildren {

class ServerChildren : public plugins::BasePlugin {
public:
    ServerChildren(http::HTTPCommand* command, const plugins::BasePluginProxy* proxy)
        : BasePlugin(command, proxy)
    {
        bindRoutes(this, routes());
    }

    static const plugins::RouteTable<ServerChildren>& routes()
    {
        using http::RestApi;
        using P = ServerChildren;
        static const plugins::RouteTable<P> table = {
            {RestApi::POST, "/servers/{server_id}/controllers/{controller_id}/health",
             plugins::Access::Session, &P::health},
        };
        return table;
    }

private:
    using Status = http::HTTPCommand::HTTPStatus_;

    Status health(const plugins::RequestTarget& params, const json::Object& request, json::Object& response)
    {
        std::string type;
        const auto member = request.Find("type");
        if (member != request.end()) {
            try {
                type = static_cast<const json::String&>(member->element).Value();
            } catch (const json::Exception&) {
            }
        }
        const std::string controller = params.controller().text();
        const char* state = type == "SYSTEM"    ? "OPTIMAL"
                            : controller == "0" ? "OPTIMAL"
                            : controller == "1" ? "CRITICAL"
                                                : "NEED-ATTENTION";
        response["state"] = json::String(state);
        return http::HTTPCommand::HTTP_SUCCESS_OK;
    }
};

class ServerChildrenProxy : public testsupport::StandInProxy<ServerChildren> {
public:
    using StandInProxy::StandInProxy;
    std::string getPluginName() const override { return "ServerChildrenProbe"; }
};

namespace {
const plugins::PluginRegistration<ServerChildrenProxy> registration;
}

} // namespace serverchildren

ORVIK_PLUGIN_LIBRARY_EXPORTS(310)
