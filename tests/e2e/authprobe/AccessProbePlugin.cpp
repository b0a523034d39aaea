// A plugin library for the end-to-end tests of sessions: one resource that
// reports the caller's access level and one that changes state, which
// answers as every state-changing handler must (403 with 5062 unless the
// session has full access).
//
//   GET /servers/{server_id}/accessprobe   {"accessLevel": <level>}       (needs a session)
//   PUT /servers/{server_id}/accessprobe   {"changed": true} or 403/5062  (needs a session)

#include "http/RestApi.h"
#include "http/SessionCookie.h"
#include "launcher/Hubrex.h"
#include "launcher/SessionManager.h"
#include "plugins/framework/BasePlugin.h"
#include "plugins/framework/BasePluginProxy.h"
#include "plugins/framework/PluginLibraryExports.h"
#include "plugins/framework/PluginRegistration.h"
#include "plugins/support/StatusAnswers.h"
#include "json/Elements.h"

#include <cstdint>

namespace accessprobe {

namespace {
const char* const RESOURCE = "/servers/{server_id}/accessprobe";
const std::uint64_t INSUFFICIENT_PERMISSION_CODE = 5062;
const char* const INSUFFICIENT_PERMISSION =
    "User does not posses sufficient permission to perform this Operation.";
} // namespace

class AccessProbePlugin : public plugins::BasePlugin {
public:
    AccessProbePlugin(http::HTTPCommand* command, const plugins::BasePluginProxy* proxy)
        : BasePlugin(command, proxy)
    {
        addPluginApi(0, http::makeFunctor(this, &AccessProbePlugin::read));
        addPluginApi(1, http::makeFunctor(this, &AccessProbePlugin::change));
    }

private:
    utils::System::AccessLevel_ level() const
    {
        const http::SessionCookie* cookie = getHTTPCommand()->getSessionCookie();
        return launcher::SessionManager::get_instance()->getAccessLevel(
            cookie == nullptr ? http::SessionID() : cookie->getSessionId());
    }

    http::HTTPCommand::HTTPStatus_ read(const plugins::ParameterMap&, const json::Object&,
                                        json::Object& response)
    {
        response["accessLevel"] = json::Number(level());
        return http::HTTPCommand::HTTP_SUCCESS_OK;
    }

    http::HTTPCommand::HTTPStatus_ change(const plugins::ParameterMap&, const json::Object&,
                                          json::Object& response)
    {
        if (level() != utils::System::FULLACCESS) {
            plugins::support::setStatusObject(response, INSUFFICIENT_PERMISSION_CODE,
                                              INSUFFICIENT_PERMISSION);
            return http::HTTPCommand::HTTP_CLIENT_ERROR_FORBIDDEN;
        }
        plugins::support::setStatusObject(response, 0, "success");
        response["changed"] = json::Boolean(true);
        return http::HTTPCommand::HTTP_SUCCESS_OK;
    }
};

class AccessProbePluginProxy : public plugins::BasePluginProxy {
public:
    explicit AccessProbePluginProxy(const launcher::Hubrex* hubrex) : BasePluginProxy(hubrex)
    {
        addSupportedRestApi(http::RestApi(http::RestApi::GET, RESOURCE, true));
        addSupportedRestApi(http::RestApi(http::RestApi::PUT, RESOURCE, true));
    }
    plugins::BasePlugin* createPlugin(http::HTTPCommand* command) const override
    {
        return new AccessProbePlugin(command, this);
    }
};

namespace {
const plugins::PluginRegistration<AccessProbePluginProxy> registration;
}

} // namespace accessprobe

ORVIK_PLUGIN_LIBRARY_EXPORTS(900)
