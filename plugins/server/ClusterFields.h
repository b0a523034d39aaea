#pragma once

// The cluster fields of the controller information record (CtrlInfo): the
// node count that marks a cluster member, the cluster identifier as text and
// the topology the cluster mode word names.

#include "hubrex_export.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace plugins {
namespace server {

struct ClusterFields {
    std::uint8_t nodes = 0;     // CtrlInfo kClusterPermitted: above 1 for a cluster member
    std::uint32_t modeWord = 0; // CtrlInfo kClusterWord
    std::string identifier;     // the 16 identifier bytes as text (clusterIdText)

    bool member() const { return nodes > 1; }
};

// The cluster fields of a CtrlInfo record of `size` bytes (zero for fields
// the record does not hold).
HUBREX_EXPORT ClusterFields clusterFieldsOf(const std::uint8_t* ctrlInfo, std::size_t size);

// The identifier bytes as text: a byte below 16 adds "0", then every byte
// but 0xFF adds its lower-case hexadecimal digits ("%x"). 00 0A 10 FF gives
// "000a10": the byte 0xFF adds nothing.
HUBREX_EXPORT std::string clusterIdText(const std::uint8_t* bytes, std::size_t count);

// "HA" when bit 7 is clear; with bit 7 set "TQHA" when bits 9-10 read 1,
// else "".
HUBREX_EXPORT std::string clusterTopology(std::uint32_t modeWord);

} // namespace server
} // namespace plugins
