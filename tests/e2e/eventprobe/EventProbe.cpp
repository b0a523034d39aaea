// A plugin library for the event producer's end-to-end tests: at start-up,
// before the Monitor library starts, it registers a session of its own for
// events, so that the events the producer publishes while it starts (its
// boot catch-up) stay queued for that session. (The monitor's event
// consumer polls in the monitor's session: a second reader of that session
// would move its mark of processed events, and the queue would drop events
// the probe has not read yet.)
//
//   GET /eventprobe/events/{event_id}
//       long-polls "/servers/0/eventMonitoring/{event_id}" in the probe's
//       session and answers the poll's document with its "Location" header
//       as "location"
//   GET /eventprobe/clock/{controller_id}
//       reads the controller's clock in process in the monitor's session
//       (GET .../getTime, a cached read) and answers the child's status and
//       document

#include "http/FCGIHTTPCommand.h"
#include "http/HTTPCommand.h"
#include "http/RestApi.h"
#include "http/SessionCookie.h"
#include "http/SessionID.h"
#include "launcher/Hubrex.h"
#include "plugins/framework/BasePlugin.h"
#include "plugins/framework/PluginHost.h"
#include "plugins/framework/PluginLibraryExports.h"
#include "plugins/framework/PluginRegistration.h"
#include "plugins/framework/RoutedPluginProxy.h"
#include "utils/Preferences.h"
#include "json/Elements.h"

#include <memory>
#include <string>

namespace eventprobe {

using HTTP = http::HTTPCommand;

// Started before the Monitor library (400).
const std::uint32_t kProbeLibrary = 350;

// The probe's own session for events, made once.
const http::SessionID& probeSession()
{
    static const http::SessionID session;
    return session;
}

// A command of the probe's session and one of the monitor's special session.
HTTP* probeCommand()
{
    return http::FCGIHTTPCommand::create(
        http::SessionCookie::create(probeSession(), http::Cookie::getCookieDefaultPath()),
        launcher::Preferences::get_instance()->get_uri_prefix());
}
HTTP* monitorCommand()
{
    return launcher::Hubrex::get_instance()->getDummyHTTPCommand();
}

// A child request of the command's session.
std::unique_ptr<HTTP> runIn(HTTP* made, http::RestApi::RestVerb_ verb, const std::string& path,
                            const json::Object& body)
{
    const std::unique_ptr<HTTP> parent(made);
    std::unique_ptr<HTTP> child(parent->clone(http::RestApi(verb, path, false), body));
    plugins::pluginHost().execute(child.get());
    return child;
}

class EventProbePlugin : public plugins::BasePlugin {
public:
    EventProbePlugin(http::HTTPCommand* command, const plugins::BasePluginProxy* proxy)
        : BasePlugin(command, proxy)
    {
        bindRoutes(this, routes());
    }

    static const plugins::RouteTable<EventProbePlugin>& routes()
    {
        using P = EventProbePlugin;
        static const plugins::RouteTable<P> table = {
            {http::RestApi::GET, "/eventprobe/events/{event_id}", plugins::Access::None, &P::events},
            {http::RestApi::GET, "/eventprobe/clock/{controller_id}", plugins::Access::None, &P::clock},
        };
        return table;
    }

private:
    HTTP::HTTPStatus_ events(const plugins::RequestTarget& params, const json::Object&,
                             json::Object& response)
    {
        const std::string eventId = params.event().present() ? params.event().text() : "0";
        const std::unique_ptr<HTTP> child = runIn(probeCommand(), http::RestApi::GET,
                                                  "/servers/0/eventMonitoring/" + eventId, json::Object());
        response = child->getResponseBody();
        response["location"] = json::String(child->getResponseHeader("Location"));
        return static_cast<HTTP::HTTPStatus_>(child->getResponseStatus());
    }

    HTTP::HTTPStatus_ clock(const plugins::RequestTarget& params, const json::Object&, json::Object& response)
    {
        const std::string controller = params.controller().present() ? params.controller().text() : "0";
        const std::unique_ptr<HTTP> child =
            runIn(monitorCommand(), http::RestApi::GET, "/servers/0/controllers/" + controller + "/getTime",
                  json::Object());
        response["childStatus"] = json::Number(child->getResponseStatus());
        response["child"] = child->getResponseBody();
        return HTTP::HTTP_SUCCESS_OK;
    }
};

class EventProbePluginProxy : public plugins::RoutedPluginProxy<EventProbePlugin> {
public:
    using RoutedPluginProxy::RoutedPluginProxy;

    std::uint32_t getPluginLoadOrder() const override { return kProbeLibrary; }
    void startup(const plugins::PluginHost* host) override
    {
        RoutedPluginProxy::startup(host);
        json::Object body;
        body["sessionid"] = json::String(probeSession().to_string());
        runIn(probeCommand(), http::RestApi::POST, "/user_", body);
    }
};

plugins::PluginRegistration<EventProbePluginProxy> s_probe;

} // namespace eventprobe

ORVIK_PLUGIN_LIBRARY_EXPORTS(eventprobe::kProbeLibrary)
