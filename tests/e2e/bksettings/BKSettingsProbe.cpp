// A plugin library for the end-to-end tests of the Brimlok controller
// settings: it makes the in-process child requests that only the server
// makes, and stands in for the flash-utilization resource that the settings
// read, both its route and the builder the flash-cache variant reaches (a
// proxy of the variant that passes its plugins the stand-in).
//
//   GET /servers/{server_id}/clockprobe/{controller_id}/{call}/{as}
//       runs GET getTime or POST setTime ({call} "get" or "set") of the
//       controller as a child request, in the caller's session ({as}
//       "caller") or in the monitor's special session ({as} "monitor");
//       answers {"childStatus": <HTTP status>, "child": <document>}
//   GET /controller/{controller_id}/flashUtilization
//       controller 0 "CONFIGURED" with used and configured, others "NOT_CONFIGURED"
// The flash utilization of controller 9 answers 500.

#include "http/HTTPCommand.h"
#include "http/RestApi.h"
#include "launcher/Hubrex.h"
#include "plugins/family/bk/ControllerPluginPZKProxy.h"
#include "plugins/framework/BasePlugin.h"
#include "plugins/framework/PluginHost.h"
#include "plugins/framework/PluginLibraryExports.h"
#include "plugins/framework/PluginRegistration.h"
#include "plugins/framework/RoutedPluginProxy.h"
#include "plugins/model/ControllerFamilyAnswers.h"
#include "tests/support/StandInProxy.h"
#include "json/Elements.h"

#include <memory>
#include <string>

namespace bksettingsprobe {

using HTTP = http::HTTPCommand;

class BKSettingsProbePlugin : public plugins::BasePlugin {
public:
    BKSettingsProbePlugin(http::HTTPCommand* command, const plugins::BasePluginProxy* proxy)
        : BasePlugin(command, proxy)
    {
        bindRoutes(this, routes());
    }

    static const plugins::RouteTable<BKSettingsProbePlugin>& routes()
    {
        using P = BKSettingsProbePlugin;
        static const plugins::RouteTable<P> table = {
            {http::RestApi::GET, "/servers/{server_id}/clockprobe/{controller_id}/{call}/{as}",
             plugins::Access::Session, &P::clock},
            {http::RestApi::GET, "/controller/{controller_id}/flashUtilization", plugins::Access::Session,
             &P::flash},
        };
        return table;
    }

private:
    static std::string value(const plugins::RequestTarget& params, const std::string& name)
    {
        const auto found = params.values().find(name);
        return found == params.values().end() ? std::string() : found->second;
    }

    HTTP::HTTPStatus_ clock(const plugins::RequestTarget& params, const json::Object&, json::Object& response)
    {
        const bool set = value(params, "{call}") == "set";
        const std::string path = "/servers/" + value(params, "{server_id}") + "/controllers/" +
                                 value(params, "{controller_id}") + (set ? "/setTime" : "/getTime");
        const http::RestApi api(set ? http::RestApi::POST : http::RestApi::GET, path, false);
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

public:
    static HTTP::HTTPStatus_ flashBuilder(const plugins::BasePlugin&,
                                          const plugins::model::FamilyTarget& target, const json::Object&,
                                          json::Object& response)
    {
        return flashOf(target.controller.text(), response);
    }

private:
    HTTP::HTTPStatus_ flash(const plugins::RequestTarget& params, const json::Object&, json::Object& response)
    {
        return flashOf(value(params, "{controller_id}"), response);
    }

    static HTTP::HTTPStatus_ flashOf(const std::string& controller, json::Object& response)
    {
        if (controller == "9") {
            return HTTP::HTTP_SERVER_ERROR_INTERNAL;
        }
        json::Object& utilization = response["flashUtilization"];
        if (controller != "0") {
            utilization["state"] = json::String("NOT_CONFIGURED");
            return HTTP::HTTP_SUCCESS_OK;
        }
        utilization["state"] = json::String("CONFIGURED");
        utilization["used"]["size"] = json::Number(12.5);
        utilization["used"]["unit"] = json::String("GB");
        utilization["configured"]["size"] = json::Number(100);
        utilization["configured"]["unit"] = json::String("GB");
        utilization["other"] = json::String("not relayed");
        return HTTP::HTTP_SUCCESS_OK;
    }
};

using BKSettingsProbePluginProxy = testsupport::StandInProxy<BKSettingsProbePlugin>;

// The flash-cache variant's plugin, its flash utilization read from the
// stand-in builder in place of the flash resource's.
class FlashStandInPZKProxy : public testsupport::StandInOf<plugins::ControllerPluginPZKProxy> {
public:
    explicit FlashStandInPZKProxy(const plugins::PluginHost* host)
        : StandInOf(host, plugins::PZKBuilders{&BKSettingsProbePlugin::flashBuilder})
    {
    }
};

namespace {
const plugins::PluginRegistration<BKSettingsProbePluginProxy> registration;
const plugins::PluginRegistration<FlashStandInPZKProxy> flashRegistration;
} // namespace

} // namespace bksettingsprobe

ORVIK_PLUGIN_LIBRARY_EXPORTS(901)
