#pragma once

// The sessions of the server as the authentication plugin and the request
// helpers use them: an interface that the session manager
// (launcher/SessionManager.h) implements, so that no plugin names the
// launcher.
//
//     plugins::SessionStore& sessions = plugins::sessionStore();
//     if (sessions.verifySession(session, serverId) != http::HTTPCommand::HTTP_SUCCESS_OK) ...

#include "http/HTTPCommand.h"
#include "http/SessionID.h"
#include "utils/System.h"

#include "hubrex_export.h"

#include <string>

namespace plugins {

class HUBREX_EXPORT SessionStore {
public:
    // Every create operation makes a new session under a new identifier.
    virtual http::SessionID createExternalSession(const std::string& userId, const std::string& userName,
                                                  utils::System::AccessLevel_ level, std::string& authType,
                                                  const std::string& serverId) = 0;
    virtual http::SessionID createIndirectAgentSession(const std::string& userId, const std::string& userName,
                                                       utils::System::AccessLevel_ level,
                                                       std::string& authType,
                                                       const std::string& serverId) = 0;
    // The same, noting the caller's session as the parent (given back at the
    // agent's logout).
    virtual http::SessionID createIndirectAgentSession(const std::string& userId, const std::string& userName,
                                                       utils::System::AccessLevel_ level,
                                                       std::string& authType,
                                                       const http::SessionID& parentSessionId,
                                                       const std::string& serverId) = 0;
    // 200, or 410 for an unknown session, another server's session or an idle one.
    virtual http::HTTPCommand::HTTPStatus_ verifySession(const http::SessionID& sessionId,
                                                         const std::string& serverId) = 0;
    // The same for a server of two names ("0" and this server's own
    // identifier): the session holds when it is one of either.
    virtual http::HTTPCommand::HTTPStatus_ verifySessionOfEither(const http::SessionID& sessionId,
                                                                 const std::string& serverId,
                                                                 const std::string& otherName) = 0;
    // 200, or 401 for an unknown session.
    virtual http::HTTPCommand::HTTPStatus_ deleteSession(const http::SessionID& sessionId) = 0;
    virtual std::string getUserId(const http::SessionID& sessionId) = 0;
    virtual std::string getUserName(const http::SessionID& sessionId) = 0;
    virtual std::string getUserNameByServerID(const http::SessionID& sessionId,
                                              const std::string& serverId) = 0;
    virtual utils::System::AccessLevel_ getAccessLevel(const http::SessionID& sessionId) = 0;
    virtual std::string getAuthType(const http::SessionID& sessionId) = 0;
    // True for a session an indirect agent logged in with.
    virtual bool isIndirectAgentSession(const http::SessionID& sessionId) = 0;
    virtual http::SessionID getParentSessionID(const http::SessionID& sessionId) = 0;
    virtual unsigned int getExternalSessionCount() = 0;
    virtual unsigned int getInDirectSessionCount() = 0;
    // A call in the command's session begins: its call count goes up and its
    // last access time is now. An unknown or expired session is left as it
    // is, so that a call that needs no authentication (a login, say) cannot
    // bring it back to life. True when the call was counted.
    virtual bool beginCall(const http::HTTPCommand& command) = 0;
    // The call ends: one that beginCall counted (`counted`) is taken off the count.
    virtual void endCall(const http::HTTPCommand& command, bool counted) = 0;

protected:
    SessionStore() = default;
    ~SessionStore() = default;
    SessionStore(const SessionStore&) = delete;
    SessionStore& operator=(const SessionStore&) = delete;
};

// The sessions of this process (launcher/HubrexHost.cpp).
HUBREX_EXPORT SessionStore& sessionStore();

} // namespace plugins
