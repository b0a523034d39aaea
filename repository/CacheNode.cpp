/*
 * Keeps the cached answers of a controller in two levels: a hash map by operation code, and for
 * each code a list of entries with an index from an id to its newest entry. Lookups go through the
 * map and then the index, without walking the list. Entries are added and freed through the list
 * class, which keeps the index in step with the nodes. No lock is taken here.
 */
#include "repository/CacheNode.h"

#include "repository/CachedOpcodes.h"

#include <algorithm>

namespace repository {

uint16_t mailboxId(const uint8_t* mailbox)
{
    // The low byte comes first: bytes 0x05 0x01 give 0x0105, which is 261.
    return static_cast<uint16_t>(mailbox[0] | (mailbox[1] << 8));
}

// The node's id and its size: every caller takes the size from the command's layout, by name.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
CacheNode CacheNode::placeholder(uint16_t id, uint32_t size)
{
    CacheNode node;
    // The reverse of mailboxId, so id() gives back the same number; the other key bytes stay 0.
    node.key[0] = static_cast<uint8_t>(id & 0xFF);
    node.key[1] = static_cast<uint8_t>(id >> 8);
    node.dirty = true;
    node.data.assign(size, 0);
    return node;
}

CacheNode& CacheNodeList::push_front(CacheNode node)
{
    m_nodes.push_front(std::move(node));
    // An older node of the same id stays in the list but is no longer found. The index can hold
    // iterators because those of std::list survive changes to other nodes.
    m_newest[m_nodes.front().id()] = m_nodes.begin();
    return m_nodes.front();
}

const CacheNode* CacheNodeList::find(uint16_t id) const
{
    auto found = m_newest.find(id);
    return found != m_newest.end() ? &*found->second : nullptr;
}

CacheNode* CacheNodeList::find(uint16_t id)
{
    auto found = m_newest.find(id);
    return found != m_newest.end() ? &*found->second : nullptr;
}

void CacheNodeList::erase(uint16_t id)
{
    auto found = m_newest.find(id);
    if (found == m_newest.end()) {
        return;
    }
    auto older = m_nodes.erase(found->second);
    // Entries run newest first, so the next older one of this id can only follow the freed node.
    // With ids 7, 3, 7, erasing 7 moves the index to the last node.
    older = std::find_if(older, m_nodes.end(), [id](const CacheNode& node) { return node.id() == id; });
    if (older != m_nodes.end()) {
        found->second = older;
    } else {
        m_newest.erase(found);
    }
}

ControllerCache::ControllerCache()
{
    m_map.reserve(100);
}

ControllerCache ControllerCache::preloaded()
{
    ControllerCache cache;
    for (const CachedOpcodeEntry& entry : cachedOpcodes()) {
        if (entry.preload) {
            cache.listOrCreate(entry.opcode).push_front(CacheNode::placeholder(0, entry.recordSize));
        }
    }
    return cache;
}

CacheNodeList* ControllerCache::list(uint32_t opcode)
{
    auto found = m_map.find(opcode);
    return found != m_map.end() ? &found->second : nullptr;
}

const CacheNodeList* ControllerCache::list(uint32_t opcode) const
{
    auto found = m_map.find(opcode);
    return found != m_map.end() ? &found->second : nullptr;
}

CacheNodeList& ControllerCache::listOrCreate(uint32_t opcode)
{
    // Adds an empty list for a new code, which the two `list` methods do not.
    return m_map[opcode];
}

// The opcode and the node's id: every caller takes the opcode from a command's entry, by name.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
const CacheNode* ControllerCache::find(uint32_t opcode, uint16_t id) const
{
    auto found = m_map.find(opcode);
    return found != m_map.end() ? found->second.find(id) : nullptr;
}

CacheNode* ControllerCache::find(uint32_t opcode, uint16_t id)
{
    return const_cast<CacheNode*>(static_cast<const ControllerCache&>(*this).find(opcode, id));
}

void ControllerCache::drop(uint32_t opcode)
{
    m_map.erase(opcode);
}

// The opcode and the node's id: every caller takes the opcode from a command's entry, by name.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
void ControllerCache::remove(uint32_t opcode, uint16_t id)
{
    CacheNodeList* nodes = list(opcode);
    if (nodes == nullptr) {
        return;
    }
    nodes->erase(id);
    // Dropping the code destroys the list itself, so `nodes` must not be used afterwards.
    if (nodes->empty()) {
        drop(opcode);
    }
}

} // namespace repository
