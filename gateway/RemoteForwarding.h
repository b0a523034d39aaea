#pragma once

// One request forwarded to the instance on another server, as the steps of
// processRemoteHost:
//   1. Only for a live session of this server with the access the route
//      needs (401 without a session cookie, 410 for a session that is gone,
//      403 with 5062 for a change without full access), and only while fewer
//      than ForwardPlaces::MOST_PER_SERVER forwards go to that server and
//      fewer than ForwardPlaces::MOST_PER_SESSION for that session (503,
//      busy, otherwise); the session stays busy while the request is away,
//      and every exchange of the forward ends within 45 seconds in all. This
//      server's session cookie never leaves it.
//   2. A login there (POST /servers/{server_id}/login) goes with the body the
//      user posted and no cookie; the session it opens is kept here
//      (RemoteSessions), and the client gets the answer without it.
//      A typed login that opens a session there, by a session with full
//      access, at another address than the user's stored login was stored
//      for, becomes the stored login for that server, tied to the address
//      it went to (StoredLogin): the old password is never sent there.
//   3. Any other request goes with the session kept for this local session
//      and that server, or else with one opened there with the user's stored
//      login; the same verb, URI and body. A stored login goes only to the
//      address it was stored for: for a server now heard at another address
//      the request is not sent, and the answer (410) says which address
//      asks and which one the login was stored for, inviting no login. An
//      upload (recognised by its route) goes on as a multipart form with the
//      file the upload step stored, and that copy is removed afterwards.
//   4. A remote 410: a new session with the stored login and one more try.
//   5. A report operation whose "Location" is one file of the report
//      folders: the file is fetched and written as a report of this server,
//      under a name of this server's making, and "Location" names that copy.
//   6. The client gets the status when it is one this server answers with
//      (any other, a redirect among them, answers 500 with 5069 "Gateway
//      error", as does an answer past the bounds of AnswerBounds, cut off
//      where it passed them), the JSON body without control bytes (and the
//      characters the JSON writer escapes escaped), the "Link" header only
//      when it holds no control byte; never the managed server's "Location"
//      nor a cookie of it.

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
    enum class StoredLoginUse {
        None,             // the user stored none, or the login there failed
        Opened,           // a session opened and kept, its cookie given back
        ForAnotherAddress // stored for another address: not sent
    };
    StoredLoginUse loginWithStoredLogin(std::string& cookie);
    void answerStoredLoginElsewhere();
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
    // The address a stored login not sent was stored for.
    std::string m_storedFor;
    // The web path of a fetched report's copy here, the only "Location" the
    // client gets; "" when none was made.
    std::string m_reportCopy;
};

} // namespace gateway
