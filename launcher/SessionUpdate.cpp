/*
 * Counts a plugin call into and out of the session its cookie names. Construction and destruction
 * both run update, which looks the session up again under the manager's lock, so a session deleted
 * during the call is just not found at exit. m_counted carries the outcome of the entry to the
 * exit, and a command without a cookie changes nothing.
 */
#include "launcher/SessionUpdate.h"

#include "http/RestApi.h"
#include "http/SessionCookie.h"
#include "launcher/SessionManager.h"
#include "utils/Logger.h"
#include "utils/Thread.h"

namespace launcher {

SessionUpdate::SessionUpdate(const http::HTTPCommand* command) : m_command(command)
{
    update(true);
}

SessionUpdate::~SessionUpdate()
{
    try {
        update(false);
    } catch (...) {
        // Nothing leaves a destructor: the call's end is not recorded.
    }
}

void SessionUpdate::update(bool entering)
{
    const http::SessionCookie* cookie = m_command->getSessionCookie();
    if (cookie == nullptr) {
        return;
    }
    const http::SessionID& sessionId = cookie->getSessionId();
    const char* direction = entering ? "entry" : "exit";
    SessionManager* manager = SessionManager::get_instance();
    // Taken before the lookup and held to the end, because another thread could otherwise delete
    // the record between find and the last use of the pointer.
    utils::Lock lock(&manager->m_mutex, false);
    SessionDetails* session = manager->find(sessionId);
    if (session != nullptr && entering && SessionManager::hasExpired(*session)) {
        utils::formatted_log_t(utils::DEBUG, "---> session %1% has expired and is not marked busy") %
            sessionId.to_log_string();
        return;
    }
    // An exit lowers callCount only if this object's entry raised it. Without m_counted, a call
    // refused at entry would take away the count of another call, and the session could expire
    // while that one still runs.
    if (session != nullptr && (entering || m_counted)) {
        m_counted = entering;
        session->callCount += entering ? 1 : -1;
        // Renewed at exit too, so the idle time runs from the end of a long call and not from its
        // start.
        session->lastAccessTime = utils::DateTime();
        // The line's time text is made only where the line is written.
        if (utils::formatted_log_t::writes(utils::DEBUG)) {
            utils::formatted_log_t(
                utils::DEBUG, "---> %1% session %2% from thread %3%, callcount %4%, last accesstime %5%") %
                direction % sessionId.to_log_string() % utils::Thread::get_id() % session->callCount %
                session->lastAccessTime.to_string();
        }
    } else {
        const http::RestApi* key = m_command->getRestApi();
        utils::formatted_log_t(utils::DEBUG,
                               "===> %1% session %2% from thread %3%. logout happens during the api %4% "
                               "execution") %
            direction % sessionId.to_log_string() % utils::Thread::get_id() %
            (key ? key->to_string() : std::string());
    }
}

} // namespace launcher
