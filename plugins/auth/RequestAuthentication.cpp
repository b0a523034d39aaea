#include "plugins/auth/RequestAuthentication.h"

#include "http/RestApi.h"
#include "http/SessionCookie.h"
#include "plugins/auth/VendorDomain.h"
#include "plugins/framework/PluginHost.h"
#include "plugins/framework/RequestTarget.h"
#include "plugins/framework/SessionStore.h"
#include "utils/Logger.h"
#include "utils/ServerIdentity.h"
#include "utils/StringHelper.h"

namespace plugins {
namespace auth {

namespace {
std::string lowerCase(std::string text)
{
    utils::StringHelper::to_lower(text);
    return text;
}

// The values the registered API of the command binds; false when no API matches.
bool registeredValues(const PluginHost& host, const http::HTTPCommand& command,
                      http::RestApi::ParameterMap& values)
{
    const http::RestApi* key = command.getRestApi();
    if (key == nullptr) {
        return false;
    }
    const PluginHost::RestApiMap& apis = host.getApiList();
    auto registered = apis.find(*key);
    if (registered == apis.end()) {
        return false;
    }
    registered->first.get_parameter_values(*key, values);
    return true;
}

// "0" and this server's own identifier name the same server: the other of
// the two names, "" for a server id that is neither.
std::string otherNameOfThisServer(const std::string& serverId, const std::string& machineId)
{
    if (machineId.empty() || machineId == utils::LOCAL_SERVER_ID ||
        !utils::namesThisServer(serverId, machineId)) {
        return std::string();
    }
    return serverId == utils::LOCAL_SERVER_ID ? machineId : utils::LOCAL_SERVER_ID;
}

} // namespace

http::HTTPCommand::HTTPStatus_ authenticateRequest(const PluginHost& host, const http::HTTPCommand& command)
{
    LOG_FUNCTION_ENTRY();
    const http::SessionCookie* cookie = command.getSessionCookie();
    if (cookie == nullptr) {
        return http::HTTPCommand::HTTP_CLIENT_ERROR_UNAUTHORIZED;
    }
    const http::SessionID& session = cookie->getSessionId();
    SessionStore& sessions = sessionStore();

    // The path values the dispatch pulled out; a batch's sub-request, checked
    // before its dispatch, looks its API up. Without a server named the
    // session only has to live.
    http::RestApi::ParameterMap values;
    const std::string* named = nullptr;
    if (command.hasRoute()) {
        named = RequestTarget::serverIdIn(command.getPathValues());
    } else if (registeredValues(host, command, values)) {
        named = RequestTarget::serverIdIn(values);
    }
    if (named == nullptr) {
        return sessions.verifySession(session, std::string());
    }
    const std::string& serverId = *named;
    utils::ServerIdentity& identity = utils::ServerIdentity::local();
    const std::string machineId = lowerCase(identity.current());
    // A session of this server holds under either of its names: one look.
    const http::HTTPCommand::HTTPStatus_ status =
        sessions.verifySessionOfEither(session, serverId, otherNameOfThisServer(serverId, machineId));
    const std::string vendorDomain = configuredVendorDomain();
    const bool agent = sessions.isIndirectAgentSession(session);
    // The kept identifier may be out of date: it is worked out again once
    // before the request is refused.
    if (refusedForServer(serverId, vendorDomain, machineId, agent) &&
        refusedForServer(serverId, vendorDomain, lowerCase(identity.refreshed()), agent)) {
        utils::formatted_log_t(utils::DEBUG, "returning HTTP_CLIENT_ERROR_RESOURCE_GONE");
        return http::HTTPCommand::HTTP_CLIENT_ERROR_RESOURCE_GONE;
    }
    return status;
}

} // namespace auth
} // namespace plugins
