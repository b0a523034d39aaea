/*
 * Holds the identity, servers and usage marks of a session; once it is in the table, the session
 * manager reads and changes it under its mutex.
 */
#pragma once

// One login session, owned by the session manager's table.

#include "http/SessionID.h"
#include "utils/DateTime.h"
#include "utils/System.h"

#include <cstdint>
#include <string>
#include <vector>

namespace launcher {

enum SessionType_ : std::int32_t { SPECIAL_SESSION = 0, EXTERNAL_SESSION = 2, INDIRECT_AGENT_SESSION = 3 };

struct SessionDetails {
    http::SessionID sessionId;
    std::string userId;
    std::string userName;
    utils::System::AccessLevel_ accessLevel = utils::System::UnKnown;
    SessionType_ sessionType = SPECIAL_SESSION;
    // Counted calls now running; above zero the session cannot expire.
    std::int32_t callCount = 0;
    utils::DateTime lastAccessTime;
    std::string authType;
    http::SessionID parentSessionID;
    // Parallel to serverUserNames: the same index belongs to the same server.
    std::vector<std::string> serverIds;
    std::vector<std::string> serverUserNames;
    std::int32_t indirectCount = 0;
    std::int32_t sessionCount = 0;
};

} // namespace launcher
