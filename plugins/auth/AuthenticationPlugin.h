#pragma once

// The authentication plugin: login, logout, login information and session
// information of a server (the session check that the plugin manager runs
// before every REST API that requires a session is its proxy's,
// AuthenticationPluginProxy.h).
//
//   GET    /servers/{server_id}/login     login information (no session needed)
//   POST   /servers/{server_id}/login     login (no session needed)
//   DELETE /servers/{server_id}/login     logout
//   GET    /servers/{server_id}/session   the caller's session document
//
// The plugin keeps no state between requests; sessions live in the session
// manager.

#include "http/SessionID.h"
#include "plugins/auth/LoginThrottle.h"
#include "plugins/framework/BasePlugin.h"
#include "utils/System.h"

#include "hubrex_export.h"

#include <string>

namespace plugins {

class HUBREX_EXPORT AuthenticationPlugin : public BasePlugin {
public:
    AuthenticationPlugin(http::HTTPCommand* command, const BasePluginProxy* proxy);
    ~AuthenticationPlugin() override;

    // The REST table, in this order: login information, login, logout,
    // session information.
    static const RouteTable<AuthenticationPlugin>& routes();

private:
    // The template value of "{server_id}", or "".
    static std::string serverIdOf(const RequestTarget& params);
    // The body of a login (POST /servers/{server_id}/login).
    static const support::BodyContract& loginBody();

    // True when serverId names this server; otherwise the agent kind and the
    // address of the remote agent.
    bool isLocalServer(const std::string& serverId, int* agentId, std::string& agentAddress) const;
    // False, with a debug line, when no event-handler plugin is loaded to
    // take the "/user_" call: there is no one to notify.
    bool eventHandlerServes(const http::RestApi& user) const;
    void notifyAddUserToEventHandler(const http::SessionID& sessionId, std::string& serverId) const;
    void notifyDeleteUserToEventHandler() const;
    // "uris" -> "eventMonitoring" from the event handler, when it answers.
    http::HTTPCommand::HTTPStatus_ addEventMonitoringUri(const http::SessionID& sessionId,
                                                         const std::string& serverId,
                                                         json::Object& document) const;

    http::HTTPCommand::HTTPStatus_ loginInfo(const RequestTarget& params, const json::Object& request,
                                             json::Object& response);
    // AuthenticationLogin.cpp
    http::HTTPCommand::HTTPStatus_ login(const RequestTarget& params, const json::Object& request,
                                         json::Object& response);
    // The credentials of a login: "authentication" -> "type", "username", "password".
    struct Credentials {
        std::string type;
        std::string user;
        std::string password;
    };
    // The login of an attempt the throttle admitted: the answer, with the
    // credential check's verdict given to the attempt.
    http::HTTPCommand::HTTPStatus_ checkedLogin(const std::string& serverId, const json::Object& request,
                                                const Credentials& credentials,
                                                auth::LoginThrottle::Attempt& attempt,
                                                json::Object& response);
    // Check the credentials and make a new session (unless only the check
    // was asked for); 200, or the refusal with its status object.
    http::HTTPCommand::HTTPStatus_ localLogin(const std::string& serverId, const json::Object& request,
                                              const Credentials& credentials, int authenticateOnly,
                                              auth::LoginThrottle::Attempt& attempt,
                                              utils::System::AccessLevel_& level, http::SessionID& session,
                                              json::Object& response);
    http::HTTPCommand::HTTPStatus_ remoteLogin(const std::string& serverId, const json::Object& request,
                                               const Credentials& credentials, int authenticateOnly,
                                               int agentId, const std::string& agentAddress,
                                               auth::LoginThrottle::Attempt& attempt,
                                               utils::System::AccessLevel_& level, http::SessionID& session,
                                               json::Object& response);
    // The cookie's session when it names a live session; else null.
    const http::SessionID* liveCookieSession() const;
    // AuthenticationLogout.cpp
    http::HTTPCommand::HTTPStatus_ logout(const RequestTarget& params, const json::Object& request,
                                          json::Object& response);
    http::HTTPCommand::HTTPStatus_ sessionInfo(const RequestTarget& params, const json::Object& request,
                                               json::Object& response);
};

} // namespace plugins
