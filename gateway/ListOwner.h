#pragma once

// Whose managed-server list a session reads and writes: its user's, told
// apart by the kind of login (ManagedServerList::ownerOf).

#include "http/SessionID.h"

#include <string>

namespace gateway {

// The owner of the session's list; "" (no list) for a session the session
// manager does not know.
std::string listOwnerOf(const http::SessionID& session);

} // namespace gateway
