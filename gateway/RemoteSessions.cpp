/*
 * Keeps the cookies of sessions on managed servers in one map for the whole process, guarded by a
 * mutex. Each keep first clears out entries whose local session has ended, so the map is tidied
 * without a timer.
 */
#include "gateway/RemoteSessions.h"

#include "plugins/framework/SessionStore.h"

#include <set>

namespace gateway {

RemoteSessions& RemoteSessions::instance()
{
    static RemoteSessions sessions;
    return sessions;
}

std::string RemoteSessions::find(const RemoteSessionKey& key, const std::string& owner) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto kept = m_sessions.find(key);
    // An empty owner finds nothing, even an entry kept with an empty owner.
    return kept != m_sessions.end() && !owner.empty() && kept->second.owner == owner ? kept->second.cookie
                                                                                     : std::string();
}

void RemoteSessions::keep(const RemoteSessionKey& key, const std::string& owner, const std::string& cookie)
{
    // Called before the lock is taken: it locks the same mutex, which is not recursive.
    forgetEndedSessions();
    std::lock_guard<std::mutex> lock(m_mutex);
    m_sessions[key] = Kept{owner, cookie};
}

void RemoteSessions::forget(const RemoteSessionKey& key)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_sessions.erase(key);
}

void RemoteSessions::forgetEndedSessions()
{
    // The session manager is asked without this lock held.
    std::set<std::string> local;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const auto& kept : m_sessions) {
            // A set, so that a local session with several managed servers is verified once.
            local.insert(kept.first.localSession);
        }
    }
    std::set<std::string> ended;
    for (const std::string& session : local) {
        if (plugins::sessionStore().verifySession(http::SessionID(session), std::string()) !=
            http::HTTPCommand::HTTP_SUCCESS_OK) {
            ended.insert(session);
        }
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    // Entries added while the lock was free stay, unless their local session is among those found
    // ended.
    for (auto kept = m_sessions.begin(); kept != m_sessions.end();) {
        kept = ended.count(kept->first.localSession) != 0 ? m_sessions.erase(kept) : std::next(kept);
    }
}

} // namespace gateway
