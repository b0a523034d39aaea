// The session manager's marks of the calls running in a session
// (plugins/framework/SessionUpdate.h).
#include "launcher/SessionManager.h"

#include "http/RestApi.h"
#include "http/SessionCookie.h"
#include "utils/Logger.h"
#include "utils/Thread.h"

namespace launcher {

// The result says whether the call was counted; endCall needs it back as its counted argument, so
// that only a counted entry is taken off again.
bool SessionManager::beginCall(const http::HTTPCommand& command)
{
    return markCall(command, true, false);
}

void SessionManager::endCall(const http::HTTPCommand& command, bool counted)
{
    markCall(command, false, counted);
}

// Entry starts with counted false and returns true once callCount is raised; exit with counted
// true lowers it and returns false. Without a cookie nothing is marked and counted comes back
// unchanged.
bool SessionManager::markCall(const http::HTTPCommand& command, bool entering, bool counted)
{
    const http::SessionCookie* cookie = command.getSessionCookie();
    if (cookie == nullptr) {
        return counted;
    }
    const http::SessionID& sessionId = cookie->getSessionId();
    const char* direction = entering ? "entry" : "exit";
    // Held until the end, since another thread could otherwise delete the session that find
    // returned.
    utils::Lock lock(&m_mutex, false);
    SessionDetails* session = find(sessionId);
    // Checked on entry only. A session with a call still running does not count as expired, so a
    // further call may join it however long ago the last access was.
    if (session != nullptr && entering && hasExpired(*session)) {
        utils::formatted_log_t(utils::DEBUG, "---> session %1% has expired and is not marked busy") %
            sessionId.to_log_string();
        return counted;
    }
    if (session != nullptr && (entering || counted)) {
        counted = entering;
        session->callCount += entering ? 1 : -1;
        // Set on entry and on exit, so idle time runs from the end of the latest counted call.
        session->lastAccessTime = utils::DateTime();
        // The line's time text is made only where the line is written.
        if (utils::formatted_log_t::writes(utils::DEBUG)) {
            utils::formatted_log_t(
                utils::DEBUG, "---> %1% session %2% from thread %3%, callcount %4%, last accesstime %5%") %
                direction % sessionId.to_log_string() % utils::Thread::get_id() % session->callCount %
                session->lastAccessTime.to_string();
        }
    } else {
        const http::RestApi* key = command.getRestApi();
        utils::formatted_log_t(utils::DEBUG,
                               "===> %1% session %2% from thread %3%. logout happens during the api %4% "
                               "execution") %
            direction % sessionId.to_log_string() % utils::Thread::get_id() %
            (key ? key->to_string() : std::string());
    }
    return counted;
}

} // namespace launcher
