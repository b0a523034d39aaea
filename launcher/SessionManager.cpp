/*
 * Keeps the login sessions in one table under one mutex, from their creation until they are
 * deleted, time out or are dropped at shutdown. The create methods fill a SessionDetails and hand
 * it to addSession; most getters read it through readSession. A background thread waits and then
 * runs cleanupPass, which removes what hasExpired reports. Before a timed-out session or one
 * dropped at shutdown is erased, a DELETE command for it goes through the plugin manager. That
 * runs with the mutex held and may come back into this class, so the mutex must be recursive and
 * iterators must be looked up again afterwards.
 */
#include "launcher/SessionManager.h"

#include "http/FCGIHTTPCommand.h"
#include "http/RestApi.h"
#include "http/SessionCookie.h"
#include "launcher/Hubrex.h"
#include "launcher/SessionTimeout.h"
#include "plugins/support/EventUserDeletion.h"
#include "utils/Logger.h"
#include "utils/Preferences.h"

#include <algorithm>
#include <climits>
#include <exception>
#include <memory>

namespace launcher {

namespace {
// What getAuthType returns for a session that is not in the table.
const char* const AUTHENTICATION_TYPE_NOTSPECIFIED = "Malformed json - authentication type not specified";
const char* const USER_RESOURCE = "/user_";
} // namespace

// Shared by the whole class and guarded by m_mutex; separate from the indirectCount each session
// carries.
std::int32_t SessionManager::nIndirectSessionCount = 0;

// The first call constructs the manager and with it starts the clean-up thread; C++ makes that
// construction happen once even when threads race for it.
SessionManager* SessionManager::get_instance()
{
    static SessionManager instance;
    return &instance;
}

SessionManager::SessionManager() : m_stop(false)
{
    LOG_FUNCTION_ENTRY();
    // Sessions are deleted through the plugin manager (DELETE "/user_"), up to
    // this object's destruction at exit: build the manager first so that it
    // is destroyed after this one.
    Hubrex::get_instance();
    // Started last, when m_stop is already false. The thread gets this as its argument and so need
    // not call get_instance while the instance is still being constructed.
    m_cleanupThread = std::make_unique<utils::Thread>("session-cleanup-thread-for-timed-out-sessions",
                                                      &SessionManager::cleanupUnusedSessions, this);
}

SessionManager::~SessionManager()
{
    LOG_FUNCTION_ENTRY();
    try {
        shutdown();
    } catch (...) {
        // Nothing leaves a destructor; shutdown logs what it can.
    }
}

// The caller must hold m_mutex, and keep it for as long as it uses the pointer: the table owns the
// object and another thread may delete it. Null means an unknown id.
SessionDetails* SessionManager::find(const http::SessionID& sessionId)
{
    auto found = m_Sessions.find(sessionId);
    return found == m_Sessions.end() ? nullptr : found->second;
}

// Frees the session and then its entry, so pointers to the session and the iterator are dead
// afterwards. The caller holds m_mutex.
void SessionManager::eraseSession(std::map<http::SessionID, SessionDetails*>::iterator entry)
{
    delete entry->second;
    m_Sessions.erase(entry);
}

// Lists no server and leaves sessionCount at 0, so verifySession accepts such a session only when
// it is asked without a server id.
http::SessionID SessionManager::createSession(const std::string& userId, utils::System::AccessLevel_ level)
{
    LOG_FUNCTION_ENTRY();
    auto* session = new SessionDetails();
    session->userId = userId;
    session->accessLevel = level;
    session->sessionType = SPECIAL_SESSION;
    return addSession(session);
}

namespace {

// A login session on one server: the given identity, listed under the server.
SessionDetails* newLoginSession(const std::string& userId, const std::string& userName,
                                utils::System::AccessLevel_ level, const std::string& authType,
                                SessionType_ type, const std::string& serverId)
{
    auto* session = new SessionDetails();
    session->userId = userId;
    session->userName = userName;
    session->accessLevel = level;
    session->authType = authType;
    session->sessionType = type;
    // Both lists get an entry together; getUserNameByServerID pairs them by index.
    session->serverIds.push_back(serverId);
    session->serverUserNames.push_back(userName);
    session->sessionCount = 1;
    // Other session types keep indirectCount at 0.
    if (type == INDIRECT_AGENT_SESSION) {
        session->indirectCount = 1;
    }
    return session;
}

} // namespace

// Takes over the object: from here on the table owns it and eraseSession frees it. The id is the
// one the object was constructed with.
http::SessionID SessionManager::addSession(SessionDetails* session)
{
    http::SessionID id = session->sessionId;
    utils::Lock lock(&m_mutex, false);
    m_Sessions[id] = session;
    utils::formatted_log_t(utils::DEBUG, "creating session '%1%'") % id.to_log_string();
    return id;
}

http::SessionID SessionManager::createExternalSession(const std::string& userId, const std::string& userName,
                                                      utils::System::AccessLevel_ level,
                                                      std::string& authType, const std::string& serverId)
{
    LOG_FUNCTION_ENTRY();
    return addSession(newLoginSession(userId, userName, level, authType, EXTERNAL_SESSION, serverId));
}

http::SessionID SessionManager::createIndirectAgentSession(const std::string& userId,
                                                           const std::string& userName,
                                                           utils::System::AccessLevel_ level,
                                                           std::string& authType, const std::string& serverId)
{
    LOG_FUNCTION_ENTRY();
    return addSession(newLoginSession(userId, userName, level, authType, INDIRECT_AGENT_SESSION, serverId));
}

// The same as the overload without a parent, except that the parent's id is recorded; whether that
// parent exists is not checked.
http::SessionID SessionManager::createIndirectAgentSession(
    const std::string& userId, const std::string& userName, utils::System::AccessLevel_ level,
    std::string& authType, const http::SessionID& parentSessionId, const std::string& serverId)
{
    LOG_FUNCTION_ENTRY();
    SessionDetails* session =
        newLoginSession(userId, userName, level, authType, INDIRECT_AGENT_SESSION, serverId);
    // Set before addSession, because once in the table the session is visible to other threads.
    session->parentSessionID = parentSessionId;
    utils::formatted_log_t(utils::DEBUG, "parentSessionID during the createIndirectAgentSession:%1%") %
        parentSessionId.to_log_string();
    return addSession(session);
}

http::HTTPCommand::HTTPStatus_ SessionManager::verifySession(const http::SessionID& sessionId,
                                                             const std::string& serverId)
{
    // The empty second name matches no server, so only serverId counts.
    return verifySessionOfEither(sessionId, serverId, std::string());
}

// Checks in order that the session exists, belongs to the server under either name, and is busy or
// not yet timed out. Every refusal is the same RESOURCE_GONE, so callers cannot tell the cases
// apart. A successful check does not renew lastAccessTime.
http::HTTPCommand::HTTPStatus_ SessionManager::verifySessionOfEither(const http::SessionID& sessionId,
                                                                     const std::string& serverId,
                                                                     const std::string& otherName)
{
    LOG_FUNCTION_ENTRY();
    utils::Lock lock(&m_mutex, false);
    utils::formatted_log_t(utils::DEBUG, "verifying session '%1%'") % sessionId.to_log_string();
    SessionDetails* session = find(sessionId);
    if (session == nullptr) {
        return http::HTTPCommand::HTTP_CLIENT_ERROR_RESOURCE_GONE;
    }
    // An empty name is never held, even if the session's list contains an empty entry.
    const auto holds = [session](const std::string& name) {
        return !name.empty() && std::find(session->serverIds.begin(), session->serverIds.end(), name) !=
                                    session->serverIds.end();
    };
    // An empty serverId skips the server test altogether, whatever otherName is; cleanupPass
    // relies on this to ask about expiry alone.
    if (!serverId.empty() && !holds(serverId) && !holds(otherName)) {
        utils::formatted_log_t(utils::ERROR, "Invalid session id sent for the requested server");
        return http::HTTPCommand::HTTP_CLIENT_ERROR_RESOURCE_GONE;
    }
    // A busy session is good without a look at its idle time, but only after the server test
    // above.
    if (session->callCount > 0) {
        utils::formatted_log_t(utils::DEBUG, "session '%1%' is active with pending call count %2%") %
            sessionId.to_log_string() % session->callCount;
        return http::HTTPCommand::HTTP_SUCCESS_OK;
    }
    if (utils::formatted_log_t::writes(utils::DEBUG)) {
        utils::formatted_log_t(utils::DEBUG, "last access time '%1%'") % session->lastAccessTime.to_string();
    }
    if (hasExpired(*session)) {
        return http::HTTPCommand::HTTP_CLIENT_ERROR_RESOURCE_GONE;
    }
    return http::HTTPCommand::HTTP_SUCCESS_OK;
}

// Gives the authentication type and user id as one text, split by a line break so that "a" with
// "bc" differs from "ab" with "c". Empty for an unknown or expired session, even if the clean-up
// has not removed it yet.
std::string SessionManager::liveSessionOwner(const http::SessionID& sessionId)
{
    utils::Lock lock(&m_mutex, false);
    const SessionDetails* session = find(sessionId);
    if (session == nullptr || hasExpired(*session)) {
        return std::string();
    }
    return session->authType + '\n' + session->userId;
}

// The one rule for expiry, used by the clean-up, the checks and the marking of calls. The caller
// holds m_mutex when the session is in the table.
bool SessionManager::hasExpired(const SessionDetails& session)
{
    // A call that runs longer than the time-out must not lose its session.
    if (session.callCount > 0) {
        return false;
    }
    const std::uint64_t idle = session.lastAccessTime.get_diff(utils::DateTime()).get_in_seconds();
    // Reaching the limit is enough: with a time-out of 1800, 1799 idle seconds keep the session
    // and 1800 end it.
    return idle >= effectiveSessionTimeout();
}

// Removes the session at once, even with calls running, and without notifying the event handler.
// Such calls later find no session in markCall, which then only logs. An unknown id answers
// UNAUTHORIZED, not RESOURCE_GONE.
http::HTTPCommand::HTTPStatus_ SessionManager::deleteSession(const http::SessionID& sessionId)
{
    LOG_FUNCTION_ENTRY();
    utils::Lock lock(&m_mutex, false);
    utils::formatted_log_t(utils::DEBUG, "deleting session '%1%'") % sessionId.to_log_string();
    auto found = m_Sessions.find(sessionId);
    if (found == m_Sessions.end()) {
        return http::HTTPCommand::HTTP_CLIENT_ERROR_UNAUTHORIZED;
    }
    eraseSession(found);
    utils::formatted_log_t(utils::DEBUG, "m_Sessions.size() after the deleting the session is:%1%") %
        m_Sessions.size();
    for (const auto& entry : m_Sessions) {
        utils::formatted_log_t(utils::DEBUG, "After deleting the sessions the left out :%1%") %
            entry.first.to_log_string();
    }
    return http::HTTPCommand::HTTP_SUCCESS_OK;
}

// Ends every session, busy or not, and notifies the event handler about each before erasing it.
http::HTTPCommand::HTTPStatus_ SessionManager::deleteAllSessions()
{
    LOG_FUNCTION_ENTRY();
    utils::Lock lock(&m_mutex, false);
    utils::formatted_log_t(utils::DEBUG, "deleting session(s) - session count %1%...") % m_Sessions.size();
    // Starts from begin() each round instead of stepping an iterator, as the notification may add
    // or remove entries; sessions added meanwhile are removed too.
    while (!m_Sessions.empty()) {
        auto entry = m_Sessions.begin();
        // A copy, since the key inside the entry is gone if the notification deletes the session.
        const http::SessionID id = entry->first;
        notifyTimedoutUserToEventHandler(id);
        utils::formatted_log_t(utils::DEBUG, "deleting session '%1%") % id.to_log_string();
        // The notification may have changed the table; look the entry up again.
        auto again = m_Sessions.find(id);
        if (again != m_Sessions.end()) {
            eraseSession(again);
        }
    }
    return http::HTTPCommand::HTTP_SUCCESS_OK;
}

// Looks the session up and runs read on it under the lock, so the getters need no locking of their
// own. The result is returned by value and stays valid after the session is deleted. An unknown id
// gives absent. Expiry is not checked: a timed-out session answers until the clean-up removes it.
template <class Value, class Read>
Value SessionManager::readSession(const http::SessionID& sessionId, Value absent, Read read)
{
    utils::Lock lock(&m_mutex, false);
    const SessionDetails* session = find(sessionId);
    return session == nullptr ? absent : read(*session);
}

std::string SessionManager::getUserId(const http::SessionID& sessionId)
{
    LOG_FUNCTION_ENTRY();
    return readSession(sessionId, std::string(), [&](const SessionDetails& session) {
        utils::formatted_log_t(utils::DEBUG, "session '%1%' user id '%2%'") % sessionId.to_log_string() %
            session.userId;
        return session.userId;
    });
}

std::string SessionManager::getUserName(const http::SessionID& sessionId)
{
    LOG_FUNCTION_ENTRY();
    return readSession(sessionId, std::string(), [&](const SessionDetails& session) {
        utils::formatted_log_t(utils::DEBUG, "session '%1%' user name '%2%'") % sessionId.to_log_string() %
            session.userName;
        return session.userName;
    });
}

std::string SessionManager::getUserNameByServerID(const http::SessionID& sessionId,
                                                  const std::string& serverId)
{
    LOG_FUNCTION_ENTRY();
    return readSession(sessionId, std::string(), [&](const SessionDetails& session) {
        utils::formatted_log_t(utils::DEBUG, "session '%1%' user name '%2%'") % sessionId.to_log_string() %
            session.userName;
        // The shorter list sets the limit and the first match wins: with servers {A, B} and names
        // {x, y}, asking for B gives y. A server that is not listed gives an empty name.
        for (std::size_t i = 0; i < session.serverIds.size() && i < session.serverUserNames.size(); ++i) {
            if (session.serverIds[i] == serverId) {
                return session.serverUserNames[i];
            }
        }
        return std::string();
    });
}

utils::System::AccessLevel_ SessionManager::getAccessLevel(const http::SessionID& sessionId)
{
    LOG_FUNCTION_ENTRY();
    // With authentication bypassed every id gets full access, even one that is not in the table,
    // so this comes before the lookup.
    if (Preferences::get_instance()->authenticationBypassed()) {
        return utils::System::FULLACCESS;
    }
    return readSession(sessionId, utils::System::UnKnown, [&](const SessionDetails& session) {
        utils::formatted_log_t(utils::DEBUG, "session '%1%' access-level '%2%'") % sessionId.to_log_string() %
            static_cast<int>(session.accessLevel);
        return session.accessLevel;
    });
}

// An unknown session gives a message text here, not an empty string as in getUserId; a caller
// testing for empty would take it for a type.
std::string SessionManager::getAuthType(const http::SessionID& sessionId)
{
    LOG_FUNCTION_ENTRY();
    return readSession(sessionId, std::string(AUTHENTICATION_TYPE_NOTSPECIFIED),
                       [&](const SessionDetails& session) {
                           utils::formatted_log_t(utils::DEBUG, "session '%1%' AuthType '%2%'") %
                               sessionId.to_log_string() % session.authType;
                           return session.authType;
                       });
}

// An unknown session reads as SPECIAL_SESSION, so this result alone does not show that a session
// exists.
SessionType_ SessionManager::getSessionType(const http::SessionID& sessionId)
{
    LOG_FUNCTION_ENTRY();
    return readSession(sessionId, SPECIAL_SESSION, [&](const SessionDetails& session) {
        utils::formatted_log_t(utils::DEBUG, "session '%1%' sessionType '%2%'") % sessionId.to_log_string() %
            static_cast<int>(session.sessionType);
        return session.sessionType;
    });
}

// False for an unknown session too, through the default of getSessionType.
bool SessionManager::isIndirectAgentSession(const http::SessionID& sessionId)
{
    return getSessionType(sessionId) == INDIRECT_AGENT_SESSION;
}

// Both an unknown session and one created without a parent give a default-constructed SessionID.
http::SessionID SessionManager::getParentSessionID(const http::SessionID& sessionId)
{
    LOG_FUNCTION_ENTRY();
    return readSession(sessionId, http::SessionID(), [&](const SessionDetails& session) {
        utils::formatted_log_t(utils::DEBUG, "session '%1%' AuthType '%2%'") % sessionId.to_log_string() %
            session.authType;
        return session.parentSessionID;
    });
}

// Counts all entries, including timed-out ones that still wait for the clean-up, unlike
// getExternalSessionCount.
unsigned int SessionManager::getSessionCount()
{
    utils::Lock lock(&m_mutex, false);
    return static_cast<unsigned int>(m_Sessions.size());
}

unsigned int SessionManager::getSessionCount(const http::SessionID& sessionId)
{
    return readSession(sessionId, 0u, [](const SessionDetails& session) {
        return static_cast<unsigned int>(session.sessionCount);
    });
}

unsigned int SessionManager::getExternalSessionCount()
{
    utils::Lock lock(&m_mutex, false);
    // A session past its time-out holds no place, though the clean-up has
    // not removed it yet.
    return static_cast<unsigned int>(
        std::count_if(m_Sessions.begin(), m_Sessions.end(), [](const auto& entry) {
            return entry.second->sessionType == EXTERNAL_SESSION && !hasExpired(*entry.second);
        }));
}

unsigned int SessionManager::getInDirectSessionCount()
{
    utils::Lock lock(&m_mutex, false);
    return static_cast<unsigned int>(nIndirectSessionCount);
}

unsigned int SessionManager::getInDirectSessionCount(const http::SessionID& sessionId)
{
    return readSession(sessionId, 0u, [](const SessionDetails& session) {
        return static_cast<unsigned int>(session.indirectCount);
    });
}

// Changes the class-wide counter only; the overload with an id changes that session's own count.
void SessionManager::decrementInDirectSessionCount()
{
    utils::Lock lock(&m_mutex, false);
    --nIndirectSessionCount;
}

void SessionManager::decrementInDirectSessionCount(const http::SessionID& sessionId)
{
    utils::Lock lock(&m_mutex, false);
    // An id no longer in the table is ignored.
    if (SessionDetails* session = find(sessionId)) {
        --session->indirectCount;
    }
}

// Stops the clean-up thread first and then drops the sessions, so the two do not work on the table
// together. Must not run on the clean-up thread, which would wait for itself in join.
void SessionManager::shutdown()
{
    LOG_FUNCTION_ENTRY();
    // The pointer is reset below, so a second call, such as the destructor's after an explicit
    // shutdown, does nothing.
    if (!m_cleanupThread) {
        return;
    }
    {
        // m_stop changes under the mutex, so the thread cannot miss the notice between testing
        // m_stop and starting to wait. The block ends before join, because the thread needs the
        // mutex to finish.
        utils::Lock lock(&m_mutex, false);
        m_stop = true;
        m_condition.notifyAll();
    }
    m_cleanupThread->join();
    m_cleanupThread.reset();
    deleteAllSessions();
}

// Body of the clean-up thread; manager is the SessionManager passed by the constructor. Each round
// waits for up to one time-out and then makes a pass.
void SessionManager::cleanupUnusedSessions(void* manager)
{
    if (manager == nullptr) {
        return;
    }
    auto* self = static_cast<SessionManager*>(manager);
    bool stopping = false;
    while (!stopping) {
        utils::Lock lock(&self->m_mutex, false);
        // If shutdown came first its notice is already spent, and waiting now would delay the join
        // by up to a whole time-out.
        if (!self->m_stop) {
            // Asked anew each round, so a changed time-out applies from the next wait. The cap
            // keeps the cast from overflowing: 3000000000 is passed as 2147483647.
            const unsigned int timeout = effectiveSessionTimeout();
            self->m_condition.timed_wait(&lock, static_cast<int>(std::min<unsigned int>(timeout, INT_MAX)));
        }
        // Read after the wait, still under the lock. When stopping, one last pass runs before the
        // loop ends; an early wake-up just costs an extra pass.
        stopping = self->m_stop;
        self->cleanupPass();
    }
}

void SessionManager::cleanupPass()
{
    // The clean-up thread already holds this mutex here, and verifySession takes it once more.
    utils::Lock lock(&m_mutex, false);
    utils::formatted_log_t(utils::DEBUG, "time to cleanup unused sessions");
    // No step in the loop head: each branch sets entry itself, since erasing makes the old
    // iterator invalid.
    for (auto entry = m_Sessions.begin(); entry != m_Sessions.end();) {
        const http::SessionID id = entry->first;
        // With no server id, RESOURCE_GONE can only mean expired here, as the id was just read
        // from the table under the lock.
        if (verifySession(id, std::string()) != http::HTTPCommand::HTTP_CLIENT_ERROR_RESOURCE_GONE) {
            ++entry;
            continue;
        }
        utils::formatted_log_t(utils::DEBUG, "deleting timed-out session '%1%'") % id.to_log_string();
        // The session stays in the table during the notification, so a plugin can still read its
        // user through the getters.
        notifyTimedoutUserToEventHandler(id);
        // The notification runs a plugin call on this thread; find the entry again.
        auto again = m_Sessions.find(id);
        if (again != m_Sessions.end()) {
            // The successor is taken before the erase, while the iterator is still valid.
            entry = std::next(again);
            eraseSession(again);
        } else {
            // The notification removed the session itself; go on at the next greater key. With
            // keys 1, 2, 3 and id 2, both branches continue at 3.
            entry = m_Sessions.upper_bound(id);
        }
    }
}

// Runs a DELETE on the user resource in the name of the session, by a command made here with the
// session's cookie. Both callers hold m_mutex, so other threads wait for the table until the
// plugin call returns.
void SessionManager::notifyTimedoutUserToEventHandler(const http::SessionID& sessionId)
{
    const http::RestApi userResource(http::RestApi::DELETE, USER_RESOURCE, true);
    if (!Hubrex::get_instance()->serves(userResource)) {
        // No event-handler plugin is loaded: no one to tell.
        utils::formatted_log_t(utils::DEBUG, "no event handler to notify of the end of session '%1%'") %
            sessionId.to_log_string();
        return;
    }
    http::Cookie* cookie = http::SessionCookie::create(sessionId, http::Cookie::getCookieDefaultPath());
    std::unique_ptr<http::HTTPCommand> command(
        http::FCGIHTTPCommand::create(cookie, Preferences::get_instance()->get_uri_prefix()));
    // The base command supplies the cookie and URI prefix; the clone is the one aimed at the user
    // resource, and its status is read after execute.
    std::unique_ptr<http::HTTPCommand> child(command->clone(userResource));
    Hubrex::get_instance()->execute(child.get());
    const http::HTTPCommand::HTTPStatus_ status = child->getResponseStatus();
    // A failure is only logged; the callers erase the session all the same, so a failing handler
    // cannot keep it alive.
    if (plugins::support::eventUserDeletionFailed(status)) {
        utils::formatted_log_t(utils::CRITICAL,
                               "internal error (code:%1%) while notifying timedout user to eventhandler") %
            status;
    }
}

} // namespace launcher
