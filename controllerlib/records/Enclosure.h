#pragma once

// Enclosure lists: the plain list (0x09010000 mbox[0] 0 / 1/5, 4616 bytes)
// and the extended list (mbox[0] 1), whose elements each start with their size.

#include "controllerlib/RecordAccess.h"

#include <cstddef>
#include <cstdint>

namespace drovex {

enum EnclosureType : std::uint8_t {
    kEnclUnknown = 0,
    kEnclSafte = 1,
    kEnclSes = 2,
    kEnclSgpio = 3, // backplane
    kEnclSc = 4,
};

namespace encllist {
constexpr std::size_t kSize = 4616;
constexpr Field kCount{0x00, 4};
constexpr std::size_t kEntries = 0x08;
constexpr std::size_t kEntrySize = 144;
constexpr std::size_t kMaxEntries = 32;
// relative to the entry
constexpr Field kDeviceId{0, 2};
constexpr Field kSlotCount{3, 1};
constexpr Field kPowerSupplyCount{4, 1};
constexpr Field kFanCount{5, 1};
constexpr Field kTempSensorCount{6, 1};
constexpr Field kAlarmCount{7, 1};
constexpr Field kSimCount{8, 1};
constexpr Field kFaulty{9, 1};
constexpr Field kType{10, 1};
constexpr Field kMaxSpinup{11, 1}; // most drives spun up in 60 seconds
constexpr Field kPosition{12, 1};
constexpr Field kConnectorIndex{13, 1}; // 0xFF: none
constexpr Field kSlotOffset{14, 1};
constexpr Field kDriveCount{15, 1};
static_assert(kEntries + kEntrySize * kMaxEntries == kSize, "enclosure list size");
} // namespace encllist

namespace encllistext {
constexpr Field kTotalSize{0x00, 4};
constexpr Field kCount{0x04, 4};
constexpr std::size_t kEntries = 0x08;
constexpr std::size_t kLegacyFirstReadSize = 40;
// relative to the element
constexpr Field kElementSize{0, 4};
constexpr Field kDeviceId{6, 2};
constexpr Field kSlotCount{8, 2};
constexpr Field kPowerSupplyCount{11, 1};
constexpr Field kFanCount{12, 1};
constexpr Field kTempSensorCount{13, 1};
constexpr Field kAlarmCount{14, 1};
constexpr Field kSimCount{15, 1};
constexpr Field kFaulty{16, 1};
constexpr Field kType{17, 1};
constexpr Field kMaxSpinup{18, 1}; // most drives spun up in 60 seconds
constexpr Field kPosition{19, 1};
constexpr Field kConnectorIndex{20, 1};
constexpr Field kSlotOffset{26, 2};
constexpr Field kDriveCount{28, 2};
} // namespace encllistext

} // namespace drovex
