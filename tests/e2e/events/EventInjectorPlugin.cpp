// A plugin library for the end-to-end tests of event delivery: it queues
// event documents the way the monitor does, by in-process PUT "/event_".
//
//   POST /servers/{server_id}/testevents  {"events": [document, ...]}
//       -> {"statuses": [status of each PUT, ...]}   (no session needed)
//   POST /servers/{server_id}/testevents/register
//       registers the caller's session for events by the in-process POST
//       "/user_" and answers its status (for the load script, whose server
//       bypasses logins)
//   POST /servers/{server_id}/testevents/sessions  {"count": N}
//       -> {"sessions": [id, ...]}: N new sessions, each registered for
//       events (for the load script: a session holds only a few waiting polls)

#include "http/RestApi.h"
#include "http/SessionCookie.h"
#include "plugins/framework/BasePlugin.h"
#include "plugins/framework/PluginLibraryExports.h"
#include "plugins/framework/PluginRegistration.h"
#include "plugins/framework/RoutedPluginProxy.h"
#include "plugins/framework/SessionStore.h"
#include "json/Elements.h"
#include "json/Find.h"

namespace eventinjector {

class EventInjectorPlugin : public plugins::BasePlugin {
public:
    EventInjectorPlugin(http::HTTPCommand* command, const plugins::BasePluginProxy* proxy)
        : BasePlugin(command, proxy)
    {
        bindRoutes(this, routes());
    }

    static const plugins::RouteTable<EventInjectorPlugin>& routes()
    {
        static const plugins::RouteTable<EventInjectorPlugin> table = {
            {http::RestApi::POST, "/servers/{server_id}/testevents", plugins::Access::None,
             &EventInjectorPlugin::queue},
            {http::RestApi::POST, "/servers/{server_id}/testevents/register", plugins::Access::Session,
             &EventInjectorPlugin::enrol},
            {http::RestApi::POST, "/servers/{server_id}/testevents/sessions", plugins::Access::None,
             &EventInjectorPlugin::makeSessions},
        };
        return table;
    }

private:
    http::HTTPCommand::HTTPStatus_ enrol(const plugins::RequestTarget&, const json::Object&,
                                         json::Object& response)
    {
        const http::SessionCookie* cookie = getHTTPCommand()->getSessionCookie();
        if (cookie == nullptr) {
            return http::HTTPCommand::HTTP_CLIENT_ERROR_BAD_REQUEST;
        }
        json::Object body;
        body["sessionid"] = json::String(cookie->getSessionId().to_string());
        const http::RestApi user(http::RestApi::POST, "/user_", true);
        const http::HTTPCommand::HTTPStatus_ status = executePlugin(&user, body, response);
        response["registered"] = json::Number(status);
        return http::HTTPCommand::HTTP_SUCCESS_OK;
    }

    http::HTTPCommand::HTTPStatus_ makeSessions(const plugins::RequestTarget& params,
                                                const json::Object& request, json::Object& response)
    {
        const json::Number* count = json::find<json::Number>(request, "count");
        if (count == nullptr || count->Value() < 1 || count->Value() > 100000) {
            return http::HTTPCommand::HTTP_CLIENT_ERROR_BAD_REQUEST;
        }
        json::Array sessions;
        const http::RestApi user(http::RestApi::POST, "/user_", true);
        for (int i = 0; i < static_cast<int>(count->Value()); ++i) {
            std::string authType = "HOST";
            const http::SessionID id = plugins::sessionStore().createExternalSession(
                "bench", "bench", utils::System::FULLACCESS, authType, params.serverId());
            json::Object body;
            body["sessionid"] = json::String(id.to_string());
            json::Object answer;
            executePlugin(&user, body, answer);
            sessions.Insert(json::String(id.to_string()));
        }
        response["sessions"] = sessions;
        return http::HTTPCommand::HTTP_SUCCESS_OK;
    }

    http::HTTPCommand::HTTPStatus_ queue(const plugins::RequestTarget&, const json::Object& request,
                                         json::Object& response)
    {
        json::Array statuses;
        try {
            const json::Array& events = request["events"];
            const http::RestApi put(http::RestApi::PUT, "/event_", true);
            for (const json::UnknownElement& event : events) {
                json::Object body;
                body["event"] = static_cast<const json::Object&>(event);
                json::Object answer;
                statuses.Insert(json::Number(executePlugin(&put, body, answer)));
            }
        } catch (const json::Exception&) {
            return http::HTTPCommand::HTTP_CLIENT_ERROR_BAD_REQUEST;
        }
        response["statuses"] = statuses;
        return http::HTTPCommand::HTTP_SUCCESS_OK;
    }
};

class EventInjectorPluginProxy : public plugins::RoutedPluginProxy<EventInjectorPlugin> {
public:
    using RoutedPluginProxy::RoutedPluginProxy;
};

namespace {
const plugins::PluginRegistration<EventInjectorPluginProxy> registration;
}

} // namespace eventinjector

ORVIK_PLUGIN_LIBRARY_EXPORTS(903)
