#pragma once

// One enclosure of a controller, found in the plain enclosure list (fixed
// 144-byte entries) or in the extended list (entries that carry their own
// length). Walks stay inside the list (support/EnclosureListWalk): the plain
// list's count is held to its 32 entries, and an extended entry whose length
// is 0 or leads past the list (its total size or the bytes held) ends the
// walk.

#include "hubrex_export.h"
#include "plugins/framework/ElementIds.h"

#include <cstdint>
#include <string>
#include <vector>

struct _COMMAND_HELPER_INFO;

namespace plugins {
namespace model {

struct EnclosureEntry {
    bool extended = false;
    std::uint16_t deviceId = 0;
    std::uint16_t slotCount = 0;
    std::uint8_t powerSupplyCount = 0;
    std::uint8_t fanCount = 0;
    std::uint8_t tempSensorCount = 0;
    std::uint8_t alarmCount = 0;
    std::uint8_t simCount = 0;
    std::uint8_t faulty = 0;
    std::uint8_t type = 0;
    std::uint8_t maxSpinup = 0; // plain list only
    std::uint8_t position = 0;
    std::uint8_t connectorIndex = 0;
    std::uint16_t slotOffset = 0; // plain list only
    std::uint16_t driveCount = 0;
};

// The entries of a plain enclosure list (4,616 bytes), up to its count.
HUBREX_EXPORT std::vector<EnclosureEntry> plainEnclosureEntries(const std::vector<std::uint8_t>& list);
// The entries of an extended list of `size` bytes, up to its count. An
// entry shorter than `minimumLength` bytes (when given) ends the walk too.
HUBREX_EXPORT std::vector<EnclosureEntry> extendedEnclosureEntries(const void* list, std::size_t size,
                                                                   std::size_t minimumLength = 0);

struct EnclosureLookup {
    int status = 0;     // of the list read
    bool found = false; // the enclosure is in the list
    EnclosureEntry entry;
};

// Reads the extended list (slot 136, released at once) or the plain list
// (slot 135) and finds the first entry of `deviceId`; `minimumLength` as
// for extendedEnclosureEntries.
HUBREX_EXPORT EnclosureLookup findEnclosure(const _COMMAND_HELPER_INFO& table, ids::Controller controllerId,
                                            bool extended, ids::Enclosure deviceId,
                                            const std::string& serverId, const std::string& sessionId,
                                            std::size_t minimumLength = 0);

} // namespace model
} // namespace plugins
