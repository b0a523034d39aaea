#pragma once

// The table in which every controller of a server has its small index. The
// brokers build it and answer it for operation code 2.

#include "controllerlib/LibCommand.h"

#include <array>
#include <cstdint>

namespace repository {

struct ControllerIndexEntry {
    uint16_t index;
    uint8_t libraryType;
    uint32_t ctrlId; // the controller's id inside its edition (or on the remote host)
};

struct ControllerIndexTable {
    uint8_t count = 0;
    std::array<ControllerIndexEntry, drovex::kMaxControllers> entries{};

    // Before a table is built every entry is 0xFF-filled.
    void reset()
    {
        count = 0;
        entries.fill(ControllerIndexEntry{0xFFFF, 0xFF, 0xFFFFFFFF});
    }
    // The entry of a controller index among the listed ones, or null.
    const ControllerIndexEntry* find(uint16_t index) const
    {
        for (uint8_t i = 0; i < count; ++i) {
            if (entries[i].index == index) {
                return &entries[i];
            }
        }
        return nullptr;
    }
};

} // namespace repository
