#pragma once

// The sessions the gateway holds on managed servers. A managed server only
// ever sees its own session: the one opened with the user's stored login or
// with the login the user posted for it, never a session of this server.
// One is kept per local session and managed server (its id and the address
// it was reached at), together with the owner of the local session's list
// (ListOwner) when it was opened: once the local session has ended or
// belongs to another user, it finds nothing.

#include <map>
#include <mutex>
#include <string>
#include <tuple>

namespace gateway {

struct RemoteSessionKey {
    std::string localSession; // the local session's identifier
    std::string serverId;
    std::string address; // where the managed server was reached

    bool operator<(const RemoteSessionKey& other) const
    {
        return std::tie(localSession, serverId, address) <
               std::tie(other.localSession, other.serverId, other.address);
    }
};

class RemoteSessions {
public:
    static RemoteSessions& instance();

    // The "SESSIONID=..." pair kept for the key and owner; "" when none is.
    std::string find(const RemoteSessionKey& key, const std::string& owner) const;
    // Keeps the pair (replacing one kept before), and lets go of those whose
    // local session has ended.
    void keep(const RemoteSessionKey& key, const std::string& owner, const std::string& cookie);
    void forget(const RemoteSessionKey& key);

private:
    struct Kept {
        std::string owner;
        std::string cookie;
    };
    void forgetEndedSessions();

    mutable std::mutex m_mutex;
    std::map<RemoteSessionKey, Kept> m_sessions;
};

} // namespace gateway
