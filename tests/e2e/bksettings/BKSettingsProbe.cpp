// A plugin library for the end-to-end tests of the Brimlok controller
// settings: it makes the in-process child requests that only the server
// makes, and stands in for the logical-drive and flash-utilization
// resources that the settings read.
//
//   GET /servers/{server_id}/clockprobe/{controller_id}/{call}/{as}
//       runs GET getTime or POST setTime ({call} "get" or "set") of the
//       controller as a child request, in the caller's session ({as}
//       "caller") or in the monitor's special session ({as} "monitor");
//       answers {"childStatus": <HTTP status>, "child": <document>}
//   GET /controller/{controller_id}/logicalDrives
//       three drives, ids 0, 1 and 2
//   GET /controller/{controller_id}/logicalDrives/{ld_id}
//       "allowedOps"."SSCCacheable": 1 for drive 1, 0.9 for drive 2, 0 for
//       drive 0; every allowed operation is 0 to a session without full access
//   GET /controller/{controller_id}/flashUtilization
//       controller 0 "CONFIGURED" with used and configured, others "NOT_CONFIGURED"
// The list and the flash utilization of controller 9 answer 500.

#include "http/HTTPCommand.h"
#include "http/RestApi.h"
#include "http/SessionCookie.h"
#include "launcher/Hubrex.h"
#include "launcher/SessionManager.h"
#include "plugins/framework/BasePlugin.h"
#include "plugins/framework/PluginHost.h"
#include "plugins/framework/PluginLibraryExports.h"
#include "plugins/framework/PluginRegistration.h"
#include "plugins/framework/RoutedPluginProxy.h"
#include "tests/support/StandInProxy.h"
#include "utils/Preferences.h"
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
            {http::RestApi::GET, "/controller/{controller_id}/logicalDrives", plugins::Access::Session,
             &P::driveList},
            {http::RestApi::GET, "/controller/{controller_id}/logicalDrives/{ld_id}",
             plugins::Access::Session, &P::drive},
            {http::RestApi::GET, "/controller/{controller_id}/flashUtilization", plugins::Access::Session,
             &P::flash},
        };
        return table;
    }

private:
    static std::string value(const plugins::RequestTarget& params, const std::string& name)
    {
        return params.text(name);
    }

    bool fullAccess() const
    {
        const http::SessionCookie* cookie = getHTTPCommand()->getSessionCookie();
        return cookie != nullptr && launcher::SessionManager::get_instance()->getAccessLevel(
                                        cookie->getSessionId()) == utils::System::FULLACCESS;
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

    HTTP::HTTPStatus_ driveList(const plugins::RequestTarget& params, const json::Object&,
                                json::Object& response)
    {
        if (value(params, "{controller_id}") == "9") {
            return HTTP::HTTP_SERVER_ERROR_INTERNAL;
        }
        const std::string prefix = launcher::Preferences::get_instance()->get_uri_prefix();
        json::Array drives;
        for (int id = 0; id < 3; ++id) {
            json::Object drive;
            drive["uri"] = json::String(prefix + "/controller/" + value(params, "{controller_id}") +
                                        "/logicalDrives/" + std::to_string(id));
            drives.Insert(drive);
        }
        response["logicalDrives"] = drives;
        return HTTP::HTTP_SUCCESS_OK;
    }

    HTTP::HTTPStatus_ drive(const plugins::RequestTarget& params, const json::Object&, json::Object& response)
    {
        const std::string id = value(params, "{ld_id}");
        double cacheable = id == "1" ? 1.0 : id == "2" ? 0.9 : 0.0;
        if (!fullAccess()) {
            cacheable = 0;
        }
        response["allowedOps"]["SSCCacheable"] = json::Number(cacheable);
        return HTTP::HTTP_SUCCESS_OK;
    }

    HTTP::HTTPStatus_ flash(const plugins::RequestTarget& params, const json::Object&, json::Object& response)
    {
        if (value(params, "{controller_id}") == "9") {
            return HTTP::HTTP_SERVER_ERROR_INTERNAL;
        }
        json::Object& utilization = response["flashUtilization"];
        if (value(params, "{controller_id}") != "0") {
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

namespace {
const plugins::PluginRegistration<BKSettingsProbePluginProxy> registration;
}

} // namespace bksettingsprobe

ORVIK_PLUGIN_LIBRARY_EXPORTS(901)
