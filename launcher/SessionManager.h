#pragma once

// Every login session of the server, in one table keyed by session id.
// Logins create sessions, the plugin manager marks them busy around each
// plugin call (SessionUpdate) and a clean-up thread deletes the ones idle for
// the session time-out, telling the event handler (DELETE "/user_") of each.

#include "http/HTTPCommand.h"
#include "http/SessionID.h"
#include "launcher/SessionDetails.h"
#include "plugins/framework/SessionStore.h"
#include "utils/Condition.h"
#include "utils/Mutex.h"
#include "utils/System.h"
#include "utils/Thread.h"

#include "hubrex_export.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace launcher {

class HUBREX_EXPORT SessionManager : public plugins::SessionStore {
public:
    static SessionManager* get_instance();
    virtual ~SessionManager();
    SessionManager(const SessionManager&) = delete;
    SessionManager& operator=(const SessionManager&) = delete;

    // Every create operation makes a new session under a new identifier of
    // the manager's own making: no login joins, extends or takes over a
    // session that exists, whatever cookie it came with.
    http::SessionID createSession(const std::string& userId, utils::System::AccessLevel_ level);
    http::SessionID createExternalSession(const std::string& userId, const std::string& userName,
                                          utils::System::AccessLevel_ level, std::string& authType,
                                          const std::string& serverId) override;
    http::SessionID createIndirectAgentSession(const std::string& userId, const std::string& userName,
                                               utils::System::AccessLevel_ level, std::string& authType,
                                               const std::string& serverId) override;
    // The same, noting the caller's session as the parent (given back at the
    // agent's logout); the parent itself does not change.
    http::SessionID createIndirectAgentSession(const std::string& userId, const std::string& userName,
                                               utils::System::AccessLevel_ level, std::string& authType,
                                               const http::SessionID& parentSessionId,
                                               const std::string& serverId) override;

    // 200, or 410 for an unknown session, another server's session or an
    // idle one; a session with a call in progress never expires.
    http::HTTPCommand::HTTPStatus_ verifySession(const http::SessionID& sessionId,
                                                 const std::string& serverId) override;
    // The same, the session of either name of one server.
    http::HTTPCommand::HTTPStatus_ verifySessionOfEither(const http::SessionID& sessionId,
                                                         const std::string& serverId,
                                                         const std::string& otherName) override;
    // The party a live session's requests run in: its login kind and user
    // id, in one look; empty where verifySession (of no server) answers 410.
    std::string liveSessionOwner(const http::SessionID& sessionId);
    // 200, or 401 for an unknown session.
    http::HTTPCommand::HTTPStatus_ deleteSession(const http::SessionID& sessionId) override;

    std::string getUserId(const http::SessionID& sessionId) override;
    std::string getUserName(const http::SessionID& sessionId) override;
    std::string getUserNameByServerID(const http::SessionID& sessionId, const std::string& serverId) override;
    utils::System::AccessLevel_ getAccessLevel(const http::SessionID& sessionId) override;
    std::string getAuthType(const http::SessionID& sessionId) override;
    SessionType_ getSessionType(const http::SessionID& sessionId);
    bool isIndirectAgentSession(const http::SessionID& sessionId) override;
    http::SessionID getParentSessionID(const http::SessionID& sessionId) override;

    unsigned int getSessionCount();
    unsigned int getSessionCount(const http::SessionID& sessionId);
    unsigned int getExternalSessionCount() override;
    unsigned int getInDirectSessionCount() override;
    bool beginCall(const http::HTTPCommand& command) override;
    void endCall(const http::HTTPCommand& command, bool counted) override;
    unsigned int getInDirectSessionCount(const http::SessionID& sessionId);
    void decrementInDirectSessionCount();
    void decrementInDirectSessionCount(const http::SessionID& sessionId);

    // Stops the clean-up thread and deletes every session; later calls do nothing.
    void shutdown();

protected:
    SessionManager();

private:
    // beginCall (entering) and endCall; whether the call is counted from then on.
    bool markCall(const http::HTTPCommand& command, bool entering, bool counted);
    static void cleanupUnusedSessions(void* manager);
    void cleanupPass();
    http::HTTPCommand::HTTPStatus_ deleteAllSessions();
    void notifyTimedoutUserToEventHandler(const http::SessionID& sessionId);
    SessionDetails* find(const http::SessionID& sessionId);
    // True when the session has no call running and has been idle for the
    // session time-out: it is refused from then on, though the clean-up pass
    // may not have removed it yet.
    static bool hasExpired(const SessionDetails& session);
    // `read` of the session under the lock, or `absent` when there is none.
    template <class Value, class Read>
    Value readSession(const http::SessionID& sessionId, Value absent, Read read);
    // Puts a new session into the table; its identifier.
    http::SessionID addSession(SessionDetails* session);
    void eraseSession(std::map<http::SessionID, SessionDetails*>::iterator entry);

    std::map<http::SessionID, SessionDetails*> m_Sessions;

    // Guards m_Sessions, every record and nIndirectSessionCount. Recursive:
    // the clean-up pass holds it while it sends DELETE "/user_" through the
    // plugin manager on the same thread, which takes it again in
    // SessionUpdate.
    //
    // Lock order: m_mutex comes before any lock of a "/user_" handler (the
    // event handler's queue and client locks). No code may call the session
    // manager while it holds a lock that the "/user_" handler takes, or it
    // deadlocks against the clean-up pass.
    utils::Mutex m_mutex;
    utils::Condition m_condition;
    std::unique_ptr<utils::Thread> m_cleanupThread;
    bool m_stop;
    static std::int32_t nIndirectSessionCount;
};

} // namespace launcher
