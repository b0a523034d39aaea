#pragma once

// The controller records of the PHY and connector plugin read into plain
// values: the PHY connections, the SAS connectors with the mux modes, and the
// PCIe lanes. A record's count is taken as its room when the controller
// reports more, so nothing outside the record is ever read.

#include "hubrex_export.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace plugins {
namespace model {

using Bytes = std::vector<std::uint8_t>;

struct PhyEntry {
    bool attached = false; // attachedAddress not zero
    std::uint8_t connectorIndex = 0;
    bool disabled = false;
    std::uint8_t sasPortNumber = 0;
    bool sasPortNumberValid = false;
    std::uint8_t maxLinkSpeed = 0; // LinkSpeedCode
};

struct ConnectorEntry {
    std::uint8_t location = 0;
    std::uint8_t quadPhyMap[2] = {0, 0};
    std::uint8_t sasMuxIndex = 0;
    std::string name;
};

struct LaneEntry {
    std::uint16_t laneNumber = 0;
    std::uint8_t connectorIndex = 0;
    std::uint8_t supportedLaneSpeed = 0; // mask
    bool disabled = false;
    std::uint8_t pcieLinkNumber = 0;
    bool linkNumberValid = false;
    std::uint8_t maxLaneSpeed = 0; // LaneSpeedCode
};

// SASPhyConnections: the PHYs in PHY-number order.
HUBREX_EXPORT std::uint32_t phyCount(const Bytes& record);
HUBREX_EXPORT std::vector<PhyEntry> phyEntries(const Bytes& record);

// SASConnectors: the connectors in connector-number order.
HUBREX_EXPORT std::uint32_t connectorCount(const Bytes& record);
HUBREX_EXPORT std::vector<ConnectorEntry> connectorEntries(const Bytes& record);

// SASMuxList: the mode byte of the connector's mux, by its position in the
// list; kModeNone without muxes or for a position beyond the list's four modes.
HUBREX_EXPORT std::uint8_t muxModeOf(const Bytes& muxList, std::uint8_t muxPosition);

// PcieLaneConnections: the lanes in record order.
HUBREX_EXPORT std::uint32_t laneCount(const Bytes& record);
HUBREX_EXPORT std::vector<LaneEntry> laneEntries(const Bytes& record);

} // namespace model
} // namespace plugins
