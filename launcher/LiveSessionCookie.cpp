#include "launcher/LiveSessionCookie.h"

#include "http/SessionCookie.h"
#include "http/SessionID.h"
#include "launcher/SessionManager.h"

#include <memory>

namespace launcher {

bool namesLiveSession(const std::string& cookies, SessionManager& sessions)
{
    const std::unique_ptr<http::SessionCookie> session(http::SessionCookie::soleIn(cookies));
    return session != nullptr && sessions.verifySession(session->getSessionId(), std::string()) ==
                                     http::HTTPCommand::HTTP_SUCCESS_OK;
}

} // namespace launcher
