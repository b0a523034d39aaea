#pragma once

// The classification tables of the health resource: the energy-pack status
// word by pack type, the firmware state of a drive and the state of a
// virtual drive, each giving a level and the condition key of the health-spec
// file that explains it.

#include "hubrex_export.h"

#include <cstdint>
#include <vector>

namespace plugins {
namespace model {

enum class Level { None, Optimal, NeedAttention, Critical };

struct Finding {
    Level level = Level::None;
    const char* key = nullptr; // condition key; null when nothing is raised
};

// "OPTIMAL", "NEED-ATTENTION", "CRITICAL"; empty for Level::None.
HUBREX_EXPORT const char* levelText(Level level);

// The status bits that count at all for a pack type (0 for unknown types).
HUBREX_EXPORT std::uint32_t energyPackMask(std::uint8_t packType);
// The pack's level: Optimal when no masked bit is set, Critical ("6") or
// NeedAttention ("7") by the rules on the whole word, None when masked bits
// are set but no rule applies.
HUBREX_EXPORT Finding energyPackFinding(std::uint8_t packType, std::uint32_t status);
// The same of an energy pack's status record (BBUStatus): its type and status word.
HUBREX_EXPORT Finding energyPackStatusFinding(const std::vector<std::uint8_t>& statusRecord);

// A drive by firmware state: OFFLINE "3" and FAILED "4" critical,
// UNCONFIGURED-BAD "5" needs attention, the working states optimal, any
// other state None.
HUBREX_EXPORT Finding driveFinding(std::uint16_t fwState);

// A virtual drive by state: OFFLINE "1", PARTIALLY-DEGRADED "2" and
// DEGRADED "0" critical, OPTIMAL optimal, any other state None.
HUBREX_EXPORT Finding virtualDriveFinding(std::uint8_t state);

} // namespace model
} // namespace plugins
