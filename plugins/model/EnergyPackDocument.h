#pragma once

// The "properties" of the energy pack document, built from the records the
// handler read (BatteryPluginDocument.cpp) and the health resource's answer.
// Members, in order: "type", "subType", "FRU", "vknFRU" (capacitor module),
// "designInfo", "vpd", "health", "supportTtylog" (states 0-2), "status",
// "learnInfo", "capacityInfo" and "supportedModes" (battery packs; the modes
// only when the design names a current mode).

#include "json/Object.h"

#include "hubrex_export.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace plugins {
namespace model {

using Bytes = std::vector<std::uint8_t>;

struct EnergyPackRecords {
    Bytes status;                                    // BBUStatus, slot 140
    Bytes mfcMfg2;                                   // MfcMfg2, slot 17
    Bytes design;                                    // BBUDesignInfo, slot 142
    Bytes modes;                                     // BBUModeList, slot 147 (empty: not read)
    std::vector<std::pair<std::uint8_t, Bytes>> vpd; // BBUVpdInfo per index, in the order read
    Bytes tty;                                       // TTY log state, slot 150
    Bytes capacity;   // BBUCapacity, slot 141 (all zero for the capacitor module)
    Bytes properties; // BBUProperties, slot 144
};

// The VPD indexes the document reads for a pack type, in order: 1 and 2 for
// the capacitor module, 0 for type 5, none for the others.
HUBREX_EXPORT std::vector<std::uint8_t> vpdIndexes(std::uint8_t packType);

// One "vpd" entry of the record read for `part` (one of vpdIndexes: the
// module board, the module or the pack).
HUBREX_EXPORT json::Object vpdEntry(std::uint8_t part, const Bytes& vpd);

// "learnInfo": mode, interval, delay and the next learn date of BBUProperties.
HUBREX_EXPORT json::Object learnInfo(std::uint8_t packType, const Bytes& properties);

HUBREX_EXPORT json::Object energyPackProperties(const EnergyPackRecords& records, const json::Object& health);

} // namespace model
} // namespace plugins
