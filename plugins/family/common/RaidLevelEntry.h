#pragma once

// One element of a configuration service's "raidLevels", as every family
// writes it.

#include "json/Object.h"

#include "hubrex_export.h"

#include <cstdint>

namespace plugins {
namespace family {

struct RaidLevelFacts {
    std::uint8_t raidId;
    const char* level; // "raidLevel" and "displayRaidLevel"
    const char* type;
    double minDisks;
    double maxDisks;
    bool configurable;
    bool carveable;
    bool spanned;
    bool evenOnly;
};

// {"raidId", "raidLevel", "displayRaidLevel", "type", "minDisks",
// "maxDisks", "isConfigurable", "isCarveable", "isSpanned",
// "isPhysicalDeviceCountEvenOnly"}
HUBREX_EXPORT json::Object raidLevelEntry(const RaidLevelFacts& facts);

} // namespace family
} // namespace plugins
