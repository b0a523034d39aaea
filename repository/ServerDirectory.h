#pragma once

// The servers the repository serves: the registry that turns a server
// identifier text into a server key, and the server list whose nodes carry
// each server's 64 controller slots.
//
// The registry and the list are changed only under the repository lock, but
// validations read them without it; they are guarded by a reader-writer
// mutex of their own. A node's controller slots are touched only under the
// repository lock, and a node is freed only under it, so a node found under
// the repository lock stays valid until the lock is released.

#include "repository/CacheNode.h"

#include "controllerlib/LibCommand.h"

#include <array>
#include <cstdint>
#include <memory>
#include <shared_mutex>
#include <string>
#include <vector>

namespace repository {

struct ServerNode {
    int32_t serverKey = 0;
    bool remote = false;
    int32_t sessionNumber = 0; // the remote session number the broker answered
    std::array<std::unique_ptr<ControllerCache>, drovex::kMaxControllers> slots;
};

class ServerDirectory {
public:
    // The key of a server identifier (case-insensitive; "0" is the local
    // server, key 0), or 1043.
    int getServerKeyFromId(const std::string& serverId) const;
    void addServerKey(int serverKey, const std::string& serverId);
    // The newest key + 1; 0 when nothing is registered.
    int getNextServerKey() const;
    int getServerCount() const;
    // True and the identifier of a key.
    bool getServerIdFromKey(int serverKey, std::string& serverId) const;

    // True when the server has a node (with controller slots).
    bool hasNode(int serverKey) const;
    bool empty() const;
    // The first node of a server key; call with the repository lock held.
    ServerNode* findNode(int serverKey);
    void appendNode(std::unique_ptr<ServerNode> node);
    // Frees every node but the first whose key and session number match.
    void deleteVMNode(int serverKey, int sessionNumber);
    // Frees every node, every cache and every registry entry.
    void clear();

private:
    struct RegistryEntry {
        int32_t serverKey;
        std::string serverId;
    };

    mutable std::shared_mutex m_mutex;
    std::vector<RegistryEntry> m_registry;            // oldest first
    std::vector<std::unique_ptr<ServerNode>> m_nodes; // load order
};

} // namespace repository
