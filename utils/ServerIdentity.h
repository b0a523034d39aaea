#pragma once

// The server's identifier (from its network interfaces' MAC address), worked
// out once and kept. A caller that finds the kept value refused asks again
// with `refreshed`, so that a changed network interface is still seen.
//
// A request names this server by either of two names: LOCAL_SERVER_ID or
// the identifier itself (namesThisServer).

#include "utility_export.h"

#include <functional>
#include <mutex>
#include <string>

namespace utils {

// The name every request may give this server in place of its identifier.
inline constexpr char LOCAL_SERVER_ID[] = "0";

// True when `serverId` names this server: LOCAL_SERVER_ID, or `ownId` (this
// server's identifier) with the letter case of A-Z ignored.
UTILITY_EXPORT bool namesThisServer(const std::string& serverId, const std::string& ownId);

class UTILITY_EXPORT ServerIdentity {
public:
    using Derive = std::function<std::string()>;

    explicit ServerIdentity(Derive derive);

    // The kept identifier; the first call works it out.
    std::string current();
    // Works the identifier out again and keeps the new value.
    std::string refreshed();

    // The process's own, derived through utils::System::getMACAddress.
    static ServerIdentity& local();

private:
    Derive m_derive;
    std::mutex m_mutex;
    bool m_known;
    std::string m_identifier;
};

} // namespace utils
