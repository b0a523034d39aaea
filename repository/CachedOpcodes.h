#pragma once

// The operation codes whose answers the repository caches, in their fixed
// order, with the size of each one's record and whether a controller's map
// starts with a dirty placeholder for it.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace repository {

struct CachedOpcodeEntry {
    uint32_t opcode;
    uint32_t recordSize;
    bool preload;
};

// Operation codes that key answers of commands that are not DCMDs.
enum PseudoOpcode : uint32_t {
    PSEUDO_DRIVE_SERIAL = 0x0005141C,
    PSEUDO_DRIVE_TEMPERATURE = 0xBEBC234F,
    PSEUDO_PCI_INFO = 0xF0010200,
    PSEUDO_ENCLOSURE_STATUS = 0xEC001000,
    PSEUDO_ENCLOSURE_STATUS_EXT = 0xEC002000,
};

const std::vector<CachedOpcodeEntry>& cachedOpcodes();
// The entry of a cacheable operation code, or null.
const CachedOpcodeEntry* findCachedOpcode(uint32_t opcode);
// DCMDs that a GX edition accepts although it has no general pass-through.
bool isDcmdSupportedInGX(uint32_t opcode);

} // namespace repository
