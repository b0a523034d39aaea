#pragma once

// One request forwarded to the instance on another server, as the steps of
// processRemoteHost:
//   1. Only for a live session of this server with the access the route
//      needs (401 without a session cookie, 410 for a session that is gone,
//      403 with 5062 for a change without full access); the session stays
//      busy while the request is away. This server's session cookie never
//      leaves it.
//   2. A login there (POST /servers/{server_id}/login) goes with the body the
//      user posted and no cookie; the session it opens is kept here
//      (RemoteSessions), and the client gets the answer without it.
//   3. Any other request goes with the session kept for this local session
//      and that server, or else with one opened there with the user's stored
//      login; the same verb, URI and body. An upload (recognised by its
//      route) goes on as a multipart form with the file the upload step
//      stored, and that copy is removed afterwards.
//   4. A remote 410: a new session with the stored login and one more try.
//   5. A report operation whose "Location" is one file of the report
//      folders: the file is fetched and written as a report of this server,
//      under a name of this server's making, and "Location" names that copy.
//   6. The client gets the status, the JSON body and the "Location" and
//      "Link" headers; never a cookie of the managed server.

#include "gateway/ForwardedRoute.h"
#include "gateway/GatewayManager.h"
#include "gateway/HttpClient.h"
#include "gateway/RemoteSessions.h"

#include "http/HTTPCommand.h"

#include <memory>
#include <string>

namespace gateway {

class RemoteForwarding {
public:
    // `registered` is the template the request matched.
    RemoteForwarding(launcher::GatewayManager& manager, http::HTTPCommand& command,
                     const launcher::GatewayManager::Server& server, const http::RestApi& registered);
    ~RemoteForwarding();
    RemoteForwarding(const RemoteForwarding&) = delete;
    RemoteForwarding& operator=(const RemoteForwarding&) = delete;

    // Forwards the request and sets the command's answer.
    void processRemoteHost();

private:
    // Step 1; false when it answered.
    bool localAccess();
    // address:port + path
    std::string urlOf(const std::string& path) const;
    // The client's request with the cookie; false without an answer.
    bool exchange(const std::string& cookie, RemoteAnswer& answer);
    // A session there opened with the stored login and kept; "" when the
    // user stored none or the login failed.
    std::string loginWithStoredLogin();
    void forwardLogin();
    void fetchReport(const std::string& cookie, RemoteAnswer& answer);
    void answerClient(const RemoteAnswer& answer);

    launcher::GatewayManager& m_manager;
    http::HTTPCommand& m_command;
    launcher::GatewayManager::Server m_server;
    ForwardedRoute m_route;
    std::shared_ptr<HttpClient> m_client;
    RemoteSessionKey m_key;
    std::string m_owner;
    // The file of an upload: the upload step's stored copy, or none.
    UploadFile m_upload;
};

} // namespace gateway
