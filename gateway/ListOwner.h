#pragma once

// Whose managed-server list a session reads and writes: the user's its
// login proved, by the kind of login and the identity it proved (the
// session's user id; ManagedServerList::ownerOf).

#include "http/SessionID.h"

#include <string>

namespace gateway {

// The owner of the session's list; "" (no list) for a session the session
// manager does not know.
std::string listOwnerOf(const http::SessionID& session);

} // namespace gateway
