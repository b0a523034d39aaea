#pragma once

// One cached answer of one operation code of one controller, and the map of
// a controller's cached answers by operation code.

#include "controllerlib/LibCommand.h"

#include <array>
#include <cstdint>
#include <list>
#include <unordered_map>
#include <vector>

namespace repository {

// The part of a 12-byte mailbox that tells entries of one operation code
// apart: its first two bytes (a device id or a target id), little-endian.
uint16_t mailboxId(const uint8_t* mailbox);

struct CacheNode {
    std::array<uint8_t, drovex::kMboxSize> key{};
    bool dirty = false;
    uint32_t length = 0; // bytes of valid data; 0 for a placeholder
    int32_t updateCounter = 0;
    std::vector<uint8_t> data; // its size is the allocation; never shrinks

    uint16_t id() const { return mailboxId(key.data()); }
    // A dirty entry with no data, its buffer allocated at `size` bytes.
    static CacheNode placeholder(uint16_t id, uint32_t size);
};

// The entries of one operation code, newest first. A lookup by id goes
// through an index of the newest entry of each id, so it costs the same for
// 8 entries as for 240. An entry's key does not change once it is added.
class CacheNodeList {
public:
    using Nodes = std::list<CacheNode>;

    bool empty() const { return m_nodes.empty(); }
    CacheNode& front() { return m_nodes.front(); }
    const CacheNode& front() const { return m_nodes.front(); }
    Nodes::iterator begin() { return m_nodes.begin(); }
    Nodes::iterator end() { return m_nodes.end(); }
    Nodes::const_iterator begin() const { return m_nodes.begin(); }
    Nodes::const_iterator end() const { return m_nodes.end(); }

    // Adds the entry as the newest, and the one found for its id.
    CacheNode& push_front(CacheNode node);
    // The newest entry with that id, or nullptr.
    CacheNode* find(uint16_t id);
    const CacheNode* find(uint16_t id) const;
    // Frees the newest entry with that id; an older one of the id is found next.
    void erase(uint16_t id);

private:
    Nodes m_nodes;
    std::unordered_map<uint16_t, Nodes::iterator> m_newest;
};

// The opcode map of one controller, a hash map keyed by the operation code.
class ControllerCache {
public:
    ControllerCache();

    // A map that starts with a dirty placeholder (key 0) for each preloaded opcode.
    static ControllerCache preloaded();

    CacheNodeList* list(uint32_t opcode);
    const CacheNodeList* list(uint32_t opcode) const;
    CacheNodeList& listOrCreate(uint32_t opcode);
    CacheNode* find(uint32_t opcode, uint16_t id);
    const CacheNode* find(uint32_t opcode, uint16_t id) const;
    // Frees every entry of an opcode and removes it from the map.
    void drop(uint32_t opcode);
    // Frees the entry with that id; the opcode leaves the map with its last entry.
    void remove(uint32_t opcode, uint16_t id);

private:
    std::unordered_map<uint32_t, CacheNodeList> m_map;
};

} // namespace repository
