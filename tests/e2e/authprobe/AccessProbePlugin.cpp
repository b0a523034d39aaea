// A plugin library for the end-to-end tests of sessions: one resource that
// reports the caller's access level and one that changes state, whose row
// grants full access only (403 with 5062 to any other session).
//
//   GET /servers/{server_id}/accessprobe   {"accessLevel": <level>}       (needs a session)
//   PUT /servers/{server_id}/accessprobe   {"changed": true} or 403/5062  (needs full access)

#include "http/RestApi.h"
#include "http/SessionCookie.h"
#include "launcher/Hubrex.h"
#include "launcher/SessionManager.h"
#include "plugins/framework/BasePlugin.h"
#include "plugins/framework/PluginLibraryExports.h"
#include "plugins/framework/PluginRegistration.h"
#include "plugins/framework/RoutedPluginProxy.h"
#include "plugins/support/Reply.h"
#include "json/Elements.h"

#include <cstdint>

namespace accessprobe {

namespace {
const char* const RESOURCE = "/servers/{server_id}/accessprobe";
} // namespace

class AccessProbePlugin : public plugins::BasePlugin {
public:
    AccessProbePlugin(http::HTTPCommand* command, const plugins::BasePluginProxy* proxy)
        : BasePlugin(command, proxy)
    {
        bindRoutes(this, routes());
    }

    static const plugins::RouteTable<AccessProbePlugin>& routes()
    {
        static const plugins::RouteTable<AccessProbePlugin> table = {
            {http::RestApi::GET, RESOURCE, plugins::Access::Session, &AccessProbePlugin::read,
             plugins::Terms::ContentByAccess},
            {http::RestApi::PUT, RESOURCE, plugins::Access::Full, &AccessProbePlugin::change},
        };
        return table;
    }

private:
    utils::System::AccessLevel_ level() const
    {
        const http::SessionCookie* cookie = getHTTPCommand()->getSessionCookie();
        return launcher::SessionManager::get_instance()->getAccessLevel(
            cookie == nullptr ? http::SessionID() : cookie->getSessionId());
    }

    http::HTTPCommand::HTTPStatus_ read(const plugins::RequestTarget&, const json::Object&,
                                        json::Object& response)
    {
        response["accessLevel"] = json::Number(level());
        return http::HTTPCommand::HTTP_SUCCESS_OK;
    }

    http::HTTPCommand::HTTPStatus_ change(const plugins::RequestTarget&, const json::Object&,
                                          json::Object& response)
    {
        plugins::support::Reply reply(response);
        reply.success();
        response["changed"] = json::Boolean(true);
        return reply.status();
    }
};

class AccessProbePluginProxy : public plugins::RoutedPluginProxy<AccessProbePlugin> {
public:
    using RoutedPluginProxy::RoutedPluginProxy;
};

namespace {
const plugins::PluginRegistration<AccessProbePluginProxy> registration;
}

} // namespace accessprobe

ORVIK_PLUGIN_LIBRARY_EXPORTS(900)
