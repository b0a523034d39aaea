#pragma once

// Whether a request's cookie header (all its lines) names a live session of
// this server: its one "SESSIONID" cookie is a session that exists and has
// not timed out. A header with more than one is no session's, as the request
// core refuses it (http::SessionCookie::soleIn). The web front runs such a
// request on the places kept for sessions, in the share of the session's user
// (`owner`, when given: the way the user logged in and its id, set when the
// answer is true); whether the request may do what it asks is still decided
// by its route.

#include "hubrex_export.h"

#include <string>

namespace launcher {

class SessionManager;

HUBREX_EXPORT bool namesLiveSession(const std::string& cookies, SessionManager& sessions,
                                    std::string* owner = nullptr);

} // namespace launcher
