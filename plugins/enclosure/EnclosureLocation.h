#pragma once

// How an enclosure is attached to its controller: its location, the names of
// the controller connectors its SAS paths run through with the phys in use,
// and the state of each path. Plain functions over the enclosure device's
// drive information, the SAS connector and phy connection records and the
// controller's capability bits.

#include "hubrex_export.h"
#include "json/Elements.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace plugins {
namespace enclosure {

using Bytes = std::vector<std::uint8_t>;

struct PhyCapabilities {
    bool moreThan8Phys = false;
    bool moreThan16Phys = false;
    bool multipath = false;
};

HUBREX_EXPORT PhyCapabilities phyCapabilities(const Bytes& ctrlInfo);

// "enclosureLocation": from the connector of path 0 (path 1 when path 0 has
// none); false when the connector's location code has no text.
HUBREX_EXPORT bool enclosureLocationText(const Bytes& pdInfo, const Bytes& sasConnectors, std::string& text);

// The name of connector `index` for the phy walk: its name below
// min(count, 8), "Unknown" otherwise.
HUBREX_EXPORT std::string connectorName(const Bytes& sasConnectors, std::uint32_t index);

// The name of the partner path's connector: its name below min(count, 8),
// "Internal" for 65535, "Unknown" otherwise.
HUBREX_EXPORT std::string partnerConnectorName(const Bytes& sasConnectors, std::uint32_t index);

// "connectionStatus" from the path-state bits.
HUBREX_EXPORT std::vector<std::string> connectionStatus(const Bytes& pdInfo);

// What the phy walk of one port reads besides the phy connections: the
// connector record (null when its read failed) and the partner device's
// drive information (only asked in multipath mode).
struct PhyWalkInput {
    const Bytes* sasConnectors = nullptr;
    std::function<Bytes()> partnerInfo;
};

// The connector name and phy count of SAS port `port`.
HUBREX_EXPORT std::string phyCountAndName(std::uint8_t port, const Bytes& phyConnections,
                                          const PhyWalkInput& input, const PhyCapabilities& caps,
                                          const Bytes& pdInfo, std::uint32_t typeCode);

// The "connectors" name from the ports of both paths; `nameOfPort` is the
// phy walk of one port.
HUBREX_EXPORT std::string connectorsText(const Bytes& pdInfo, const PhyCapabilities& caps,
                                         const std::function<std::string(std::uint8_t)>& nameOfPort);

} // namespace enclosure
} // namespace plugins
