/*
 * Binds the login and session resources to their handlers and holds the helpers that those
 * handlers share. A request is matched against the route table, whose row states the access it
 * needs and the checks made before the handler runs. The handlers then find out whether the server
 * is local or remote, which decides between the local authenticators and an agent. The server list
 * and the event handler are reached through inner requests run by executePlugin, not by direct
 * calls. No session state is kept here: it is read from the session store through the request's
 * cookie.
 */
#include "plugins/auth/AuthenticationPlugin.h"

#include "common/JsonConstants.h"
#include "http/RestApi.h"
#include "http/SessionCookie.h"
#include "plugins/auth/Authenticator.h"
#include "plugins/auth/DiscoveryAnswer.h"
#include "plugins/auth/RemoteLoginInfo.h"
#include "plugins/auth/RequestAuthentication.h"
#include "plugins/framework/PluginHost.h"
#include "plugins/framework/SessionStore.h"
#include "plugins/support/BodyContract.h"
#include "plugins/support/EventUserDeletion.h"
#include "plugins/support/PriorPathChecks.h"
#include "plugins/support/Reply.h"
#include "utils/Logger.h"
#include "json/Elements.h"

namespace plugins {

using constants::JsonConstants;

namespace {
// The resources that the helpers below ask by inner request; the two after them are those this
// plugin serves itself.
const char* const SERVERS_RESOURCE = "/servers";
const char* const USER_RESOURCE = "/user_";
const char* const NEXT_EVENT_RESOURCE = "/nextEventSubscriptionUri_";
const char* const LOGIN_RESOURCE = "/servers/{server_id}/login";
const char* const SESSION_RESOURCE = "/servers/{server_id}/session";
} // namespace

AuthenticationPlugin::AuthenticationPlugin(http::HTTPCommand* command, const BasePluginProxy* proxy)
    : BasePlugin(command, proxy)
{
    LOG_FUNCTION_ENTRY();
    // The table is static, so the reference given here outlives the plugin object.
    bindRoutes(this, routes());
}

AuthenticationPlugin::~AuthenticationPlugin()
{
    LOG_FUNCTION_ENTRY();
}

// Built once, on first use, and shared by the plugin objects. The login rows ask for no session,
// since a caller has none before logging in; logout and session info need one, and their rows also
// have the server id and the session cookie checked beforehand, so those handlers use both without
// a test.
const RouteTable<AuthenticationPlugin>& AuthenticationPlugin::routes()
{
    static const RouteTable<AuthenticationPlugin> table = {
        {http::RestApi::GET, LOGIN_RESOURCE, Access::None, &AuthenticationPlugin::loginInfo},
        {http::RestApi::POST, LOGIN_RESOURCE, Access::None, &AuthenticationPlugin::login, loginBody()},
        {http::RestApi::DELETE, LOGIN_RESOURCE, Access::Session, &AuthenticationPlugin::logout,
         &support::serverIdNamed, Terms::SessionCookieUnauthorized, support::noBody()},
        {http::RestApi::GET, SESSION_RESOURCE, Access::Session, &AuthenticationPlugin::sessionInfo,
         &support::serverIdNamed, Terms::SessionCookieUnauthorized | Terms::ContentByAccess},
    };
    return table;
}

std::string AuthenticationPlugin::serverIdOf(const RequestTarget& params)
{
    return params.serverId();
}

// Null both for a request without a cookie and for a cookie whose session the store no longer
// accepts. The result points at the cookie's own identifier, not at a copy, so it must not be kept
// beyond the request.
const http::SessionID* AuthenticationPlugin::liveCookieSession() const
{
    const http::SessionCookie* cookie = getHTTPCommand()->getSessionCookie();
    if (cookie == nullptr || sessionStore().verifySession(cookie->getSessionId(), std::string()) !=
                                 http::HTTPCommand::HTTP_SUCCESS_OK) {
        return nullptr;
    }
    return &cookie->getSessionId();
}

// Callers test for server "0" first, which spares them this inner request. The agent id and
// address are filled from the discovery answer.
bool AuthenticationPlugin::isLocalServer(const std::string& serverId, int* agentId,
                                         std::string& agentAddress) const
{
    LOG_FUNCTION_ENTRY();
    const http::RestApi servers(http::RestApi::GET, SERVERS_RESOURCE, false);
    json::Object answer;
    // The server list belongs to the discovery library, loaded beside this one: asked by request.
    if (executePlugin(&servers, answer) != http::HTTPCommand::HTTP_SUCCESS_OK) {
        // Without a server list the server is taken as local and the outputs stay as the caller
        // set them, for example an agent id of -1.
        return true;
    }
    return auth::localServerFromDiscovery(answer, serverId, agentId, agentAddress);
}

// Asked before each notification, so that a host without an event handler gives a debug line and
// not the critical one of a failed call.
bool AuthenticationPlugin::eventHandlerServes(const http::RestApi& user) const
{
    if (host().serves(user)) {
        return true;
    }
    utils::formatted_log_t(utils::DEBUG, "no event handler to notify of '%1%'") % user.to_string();
    return false;
}

// A failure is logged and not reported to the caller: the session already exists by then, and the
// login goes on.
void AuthenticationPlugin::notifyAddUserToEventHandler(const http::SessionID& sessionId, std::string&) const
{
    LOG_FUNCTION_ENTRY();
    json::Object request;
    request[JsonConstants::AUTHENTICATION_SESSION_ID] = json::String(sessionId.to_string());
    json::Object response;
    const http::RestApi user(http::RestApi::POST, USER_RESOURCE, true);
    if (!eventHandlerServes(user)) {
        return;
    }
    // The event handler learns of sessions only through its in-process resources.
    if (executePlugin(&user, request, response) != http::HTTPCommand::HTTP_SUCCESS_OK) {
        utils::formatted_log_t(utils::CRITICAL,
                               "internal error while notifying add user to eventhandler - event "
                               "mechanism might not work properly");
    }
}

// The request has no body, so it names no session itself. As with the added user, a failure is
// only logged and the logout continues.
void AuthenticationPlugin::notifyDeleteUserToEventHandler() const
{
    LOG_FUNCTION_ENTRY();
    const http::RestApi user(http::RestApi::DELETE, USER_RESOURCE, true);
    if (!eventHandlerServes(user)) {
        return;
    }
    // The event handler learns of sessions only through its in-process resources.
    if (support::eventUserDeletionFailed(executePlugin(&user))) {
        utils::formatted_log_t(utils::CRITICAL,
                               "internal error while notifying delete user to eventhandler - event "
                               "mechanism might not work properly");
    }
}

// Adds the URI to the document only on success and leaves it untouched otherwise. The status goes
// back to the caller, who decides whether a missing URI matters.
http::HTTPCommand::HTTPStatus_ AuthenticationPlugin::addEventMonitoringUri(const http::SessionID& sessionId,
                                                                           const std::string& serverId,
                                                                           json::Object& document) const
{
    json::Object request;
    request[JsonConstants::AUTHENTICATION_SESSION_ID] = json::String(sessionId.to_string());
    request[JsonConstants::SERVER_ID] = json::String(serverId);
    json::Object answer;
    const http::RestApi nextEvent(http::RestApi::GET, NEXT_EVENT_RESOURCE, true);
    // The event handler names a session's next event only through its in-process resource.
    const http::HTTPCommand::HTTPStatus_ status = executePlugin(&nextEvent, request, answer);
    if (status == http::HTTPCommand::HTTP_SUCCESS_OK) {
        // The const reference selects the read-only lookup, so that reading the member does not go
        // through the operator that may change the answer.
        const json::Object& view = answer;
        document[JsonConstants::URIS][JsonConstants::EVENT_MONITORING] =
            static_cast<const json::String&>(view[JsonConstants::LAST_PROCESSED_EVENT]);
    }
    return status;
}

// Chooses between local and remote by the same test as the login itself, so that the information
// comes from the side that would check the credentials.
http::HTTPCommand::HTTPStatus_ AuthenticationPlugin::loginInfo(const RequestTarget& params,
                                                               const json::Object&, json::Object& response)
{
    LOG_FUNCTION_ENTRY();
    const std::string serverId = serverIdOf(params);
    // The login rows have no prior check of the server id, so an empty one is refused here.
    if (serverId.empty()) {
        return support::Reply(response).missingServerId();
    }
    int agentId = -1;
    std::string agentAddress;
    if (serverId == "0" || isLocalServer(serverId, &agentId, agentAddress)) {
        return Authenticator::getAuthenticationInfo(*getHTTPCommand(), response, serverId);
    }
    return auth::remoteLoginInfo(*getHTTPCommand(), response, serverId);
}

} // namespace plugins
