// A plugin library for the event producer's end-to-end tests: at start-up,
// before the Monitor library starts, it registers the monitor's special
// session for events, so that the events the producer publishes while it
// starts (its boot catch-up) stay queued for that session.
//
//   GET /eventprobe/events/{event_id}
//       long-polls "/servers/0/eventMonitoring/{event_id}" in the monitor's
//       session and answers the poll's document with its "Location" header
//       as "location"
//   GET /eventprobe/clock/{controller_id}
//       reads the controller's clock in process (GET .../getTime, a cached
//       read) and answers the child's status and document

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

namespace eventprobe {

using HTTP = http::HTTPCommand;

// Started before the Monitor library (400).
const std::uint32_t kProbeLibrary = 350;

// A child request in the monitor's special session.
std::unique_ptr<HTTP> runAsMonitor(http::RestApi::RestVerb_ verb, const std::string& path,
                                   const json::Object& body)
{
    std::unique_ptr<HTTP> monitor(launcher::Hubrex::get_instance()->getDummyHTTPCommand());
    std::unique_ptr<HTTP> child(monitor->clone(http::RestApi(verb, path, false), body));
    plugins::host::execute(child.get());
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
            {http::RestApi::GET, "/eventprobe/events/{event_id}", false, &P::events},
            {http::RestApi::GET, "/eventprobe/clock/{controller_id}", false, &P::clock},
        };
        return table;
    }

private:
    HTTP::HTTPStatus_ events(const plugins::ParameterMap& params, const json::Object&, json::Object& response)
    {
        const auto found = params.find("{event_id}");
        const std::string eventId = found == params.end() ? "0" : found->second;
        const std::unique_ptr<HTTP> child =
            runAsMonitor(http::RestApi::GET, "/servers/0/eventMonitoring/" + eventId, json::Object());
        response = child->getResponseBody();
        response["location"] = json::String(child->getResponseHeader("Location"));
        return static_cast<HTTP::HTTPStatus_>(child->getResponseStatus());
    }

    HTTP::HTTPStatus_ clock(const plugins::ParameterMap& params, const json::Object&, json::Object& response)
    {
        const auto found = params.find("{controller_id}");
        const std::string controller = found == params.end() ? "0" : found->second;
        const std::unique_ptr<HTTP> child = runAsMonitor(
            http::RestApi::GET, "/servers/0/controllers/" + controller + "/getTime", json::Object());
        response["childStatus"] = json::Number(child->getResponseStatus());
        response["child"] = child->getResponseBody();
        return HTTP::HTTP_SUCCESS_OK;
    }
};

class EventProbePluginProxy : public plugins::RoutedPluginProxy<EventProbePlugin> {
public:
    using RoutedPluginProxy::RoutedPluginProxy;

    std::uint32_t getPluginLoadOrder() const override { return kProbeLibrary; }
    void startup(launcher::Preferences* preferences, const launcher::Hubrex* hubrex) override
    {
        RoutedPluginProxy::startup(preferences, hubrex);
        json::Object body;
        body["sessionid"] = json::String(hubrex->getSpecialSessionID());
        runAsMonitor(http::RestApi::POST, "/user_", body);
    }
};

plugins::PluginRegistration<EventProbePluginProxy> s_probe;

} // namespace eventprobe

ORVIK_PLUGIN_LIBRARY_EXPORTS(eventprobe::kProbeLibrary)
