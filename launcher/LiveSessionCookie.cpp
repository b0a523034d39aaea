/*
 * Answers in two steps whether cookies name a live session: soleIn must yield a session cookie,
 * and the session manager must return a non-empty owner for its id.
 */
#include "launcher/LiveSessionCookie.h"

#include "http/SessionCookie.h"
#include "http/SessionID.h"
#include "launcher/SessionManager.h"

#include <memory>
#include <utility>

namespace launcher {

bool namesLiveSession(const std::string& cookies, SessionManager& sessions, std::string* owner)
{
    const std::unique_ptr<http::SessionCookie> session(http::SessionCookie::soleIn(cookies));
    if (session == nullptr) {
        return false;
    }
    std::string live = sessions.liveSessionOwner(session->getSessionId());
    if (live.empty()) {
        return false;
    }
    // After a false answer `owner` still has its old value.
    if (owner != nullptr) {
        *owner = std::move(live);
    }
    return true;
}

} // namespace launcher
