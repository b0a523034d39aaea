/*
 * Keeps two lists behind one reader-writer mutex: the registry that maps identifiers to keys, and
 * the nodes that carry the controller slots. Lookups hold the mutex shared and changes hold it
 * alone, so validations can run beside each other. The lists are filled by separate calls, so a
 * registered key need not have a node.
 */
#include "repository/ServerDirectory.h"

#include "repository/RepositoryStatus.h"
#include "utils/Logger.h"

#include <strings.h>

#include <algorithm>
#include <mutex>

namespace repository {

int ServerDirectory::getServerKeyFromId(const std::string& serverId) const
{
    // The local server needs no registry entry, so this answer comes before the mutex is taken.
    if (serverId == "0") {
        return 0;
    }
    std::shared_lock<std::shared_mutex> guard(m_mutex);
    // Searches from the newest entry back: if "hostA" was added with key 1 and later with key 4,
    // the answer is 4.
    for (auto it = m_registry.rbegin(); it != m_registry.rend(); ++it) {
        if (::strcasecmp(it->serverId.c_str(), serverId.c_str()) == 0) {
            return it->serverKey;
        }
    }
    return STATUS_UNKNOWN_SERVER;
}

void ServerDirectory::addServerKey(int serverKey, const std::string& serverId)
{
    std::unique_lock<std::shared_mutex> guard(m_mutex);
    // Must go to the end: the newest-first search and getNextServerKey() both rely on this order.
    m_registry.push_back(RegistryEntry{serverKey, serverId.substr(0, 128)});
}

int ServerDirectory::getNextServerKey() const
{
    std::shared_lock<std::shared_mutex> guard(m_mutex);
    // Looks at the last entry only, not the highest key: after keys 0 and 3 the answer is 4.
    // Nothing is reserved, so the answer repeats until addServerKey() adds an entry.
    return m_registry.empty() ? 0 : m_registry.back().serverKey + 1;
}

int ServerDirectory::getServerCount() const
{
    std::shared_lock<std::shared_mutex> guard(m_mutex);
    return static_cast<int>(m_registry.size());
}

bool ServerDirectory::getServerIdFromKey(int serverKey, std::string& serverId) const
{
    std::shared_lock<std::shared_mutex> guard(m_mutex);
    for (const RegistryEntry& entry : m_registry) {
        if (entry.serverKey == serverKey) {
            serverId = entry.serverId;
            return true;
        }
    }
    // serverId is left as the caller passed it when the key is unknown.
    return false;
}

bool ServerDirectory::hasNode(int serverKey) const
{
    std::shared_lock<std::shared_mutex> guard(m_mutex);
    return std::any_of(m_nodes.begin(), m_nodes.end(), [serverKey](const std::unique_ptr<ServerNode>& node) {
        return node->serverKey == serverKey;
    });
}

bool ServerDirectory::empty() const
{
    std::shared_lock<std::shared_mutex> guard(m_mutex);
    return m_nodes.empty();
}

ServerNode* ServerDirectory::findNode(int serverKey)
{
    // The list changes only under the repository lock held alone, and the
    // caller holds that lock.
    for (const std::unique_ptr<ServerNode>& node : m_nodes) {
        if (node->serverKey == serverKey) {
            return node.get();
        }
    }
    return nullptr;
}

void ServerDirectory::appendNode(std::unique_ptr<ServerNode> node)
{
    std::unique_lock<std::shared_mutex> guard(m_mutex);
    // Growth of the vector moves the owning pointers, not the nodes, so a pointer from findNode()
    // stays valid.
    m_nodes.push_back(std::move(node));
}

void ServerDirectory::deleteVMNode(int serverKey, int sessionNumber)
{
    LOG_FUNCTION_ENTRY();
    std::unique_lock<std::shared_mutex> guard(m_mutex);
    // begin() + 1 below needs at least one node.
    if (m_nodes.empty()) {
        return;
    }
    // The search starts at the second node, so the first stays even when its key and session
    // match. Erasing the tail destroys the matching nodes with their caches, and the others keep
    // their order.
    m_nodes.erase(std::remove_if(m_nodes.begin() + 1, m_nodes.end(),
                                 [&](const std::unique_ptr<ServerNode>& node) {
                                     return node->serverKey == serverKey &&
                                            node->sessionNumber == sessionNumber;
                                 }),
                  m_nodes.end());
}

void ServerDirectory::clear()
{
    std::unique_lock<std::shared_mutex> guard(m_mutex);
    // Releases the storage too: the directory itself is never destroyed.
    std::vector<std::unique_ptr<ServerNode>>().swap(m_nodes);
    std::vector<RegistryEntry>().swap(m_registry);
}

} // namespace repository
