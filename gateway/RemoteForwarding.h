#pragma once

// One request forwarded to the instance on another server: the same verb,
// URI, body and session cookie over HTTP, and its status, body, session
// cookie and "Location" and "Link" headers handed back as this server's
// answer. An upload goes on as a multipart form with the file the front web
// server stored here; a report's file is fetched into this server's web root
// when its "Location" is one of the report folders; a remote 410 is met with
// a login there with the user's stored login and one more try.

#include "gateway/GatewayManager.h"
#include "gateway/HttpClient.h"

#include "http/HTTPCommand.h"
#include "json/Object.h"

#include <memory>
#include <string>

namespace gateway {

class RemoteForwarding {
public:
    RemoteForwarding(launcher::GatewayManager& manager, http::HTTPCommand& command,
                     const launcher::GatewayManager::Server& server);
    ~RemoteForwarding();
    RemoteForwarding(const RemoteForwarding&) = delete;
    RemoteForwarding& operator=(const RemoteForwarding&) = delete;

    // Forwards the request and sets the command's answer.
    void processRemoteHost();

private:
    std::string host() const;
    std::string requestUri() const;
    // Logs in at the remote server with the stored login; the new cookie, or
    // "" when the user stored none or the login failed.
    std::string remoteLogin();
    void sendOnce(std::string& cookie, std::string& location, std::string& link, json::Object& answer,
                  long& status);
    void fetchReport(const std::string& location, std::string& cookie, long& status);

    launcher::GatewayManager& m_manager;
    http::HTTPCommand& m_command;
    launcher::GatewayManager::Server m_server;
    std::shared_ptr<HttpClient> m_client;
};

// The session cookie of a "Set-Cookie" value or a request's cookie header:
// its first "name=value" pair, blanks trimmed.
std::string firstCookiePair(const std::string& value);

} // namespace gateway
