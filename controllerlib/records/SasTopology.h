#pragma once

// The records of a controller's SAS wiring: its PHYs, its connectors and the
// modes of its SAS muxes, with the codes of a PHY's maximum link speed and a
// PCIe lane's maximum speed (the lane record is in ControllerSettings.h).

#include "controllerlib/RecordAccess.h"
#include "controllerlib/records/WholeRecords.h"

#include <cstddef>
#include <cstdint>

namespace drovex {

// Maximum link speed of a PHY (phyconnections::kMaxLinkSpeed, the set command's code).
enum LinkSpeedCode : std::uint8_t {
    kLinkSpeedNoLimit = 0,
    kLinkSpeed1_5G = 1,
    kLinkSpeed3G = 2,
    kLinkSpeed6G = 4,
    kLinkSpeed12G = 8,
};

// Maximum speed of a PCIe lane (laneconnections::kMaxLaneSpeed, the set command's code).
enum LaneSpeedCode : std::uint8_t {
    kLaneSpeedUnknown = 0,
    kLaneSpeed2_5GT = 1,
    kLaneSpeed5GT = 2,
    kLaneSpeed8GT = 4,
    kLaneSpeed16GT = 8,
};

// SAS PHY connections (0x07010000, 392 bytes): entry N describes PHY N.
namespace phyconnections {
constexpr std::size_t kSize = phylist::kSize;
constexpr Field kCount{0x00, 4};
constexpr std::size_t kEntries = 0x08;
constexpr std::size_t kEntrySize = 16;
constexpr std::size_t kCapacity = (kSize - kEntries) / kEntrySize; // 24
// relative to the entry
constexpr Field kAttachedAddress{0x00, 8};
constexpr Field kConnectorIndex{0x0B, 1};
constexpr BitField kDisabled{0x0C, 4, 10, 1};
constexpr BitField kSasPortNumber{0x0C, 4, 11, 6};
constexpr BitField kSasPortNumberValid{0x0C, 4, 17, 1};
constexpr BitField kMaxLinkSpeed{0x0C, 4, 18, 6}; // a LinkSpeedCode
} // namespace phyconnections

// SAS connectors (0x07030000, 168 bytes): entry N describes connector N.
namespace sasconnectors {
constexpr std::size_t kSize = connectors::kSize;
constexpr Field kCount{0x00, 4};
constexpr std::size_t kEntries = 0x04;
constexpr std::size_t kEntrySize = 20;
constexpr std::size_t kCapacity = 8;
// relative to the entry (its first 4 bytes are not read)
constexpr Field kLocation{0x04, 1}; // 0 unknown, 2 internal, 3 external, others reserved
constexpr Field kQuadPhyMap0{0x05, 1};
constexpr Field kQuadPhyMap1{0x06, 1};
constexpr Field kSasMuxIndex{0x07, 1};
constexpr TextField kName{0x08, 12};
constexpr TextField kFullName{0x08, 16}; // the name as the enclosure document reads it
constexpr std::uint8_t kLocationUnknown = 0;
constexpr std::uint8_t kLocationInternal = 2;
constexpr std::uint8_t kLocationExternal = 3;
} // namespace sasconnectors

// SAS mux modes (0x07020100, 5 bytes).
namespace muxlist {
constexpr std::size_t kSize = muxmodes::kSize;
constexpr Field kCount{0x00, 1};
constexpr std::size_t kModes = 0x01; // one byte per mux
constexpr std::size_t kCapacity = 4;
constexpr std::uint8_t kModeNone = 0;
constexpr std::uint8_t kModeInternal = 1;
constexpr std::uint8_t kModeExternal = 2;
constexpr std::uint8_t kModeAuto = 3;
} // namespace muxlist

static_assert(phyconnections::kCapacity == 24, "PHY record room");
static_assert(sasconnectors::kEntries + sasconnectors::kCapacity * sasconnectors::kEntrySize <=
                  sasconnectors::kSize,
              "connector record room");
static_assert(muxlist::kModes + muxlist::kCapacity == muxlist::kSize, "mux list room");

} // namespace drovex
