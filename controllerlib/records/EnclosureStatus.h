#pragma once

// Enclosure status records: the extended status (legacy 8/5, cached under
// 0xEC002000) with its per-type element counts, the plain status (legacy 8/1,
// cached under 0xEC001000) with its fan elements, and the 8-byte element
// both are made of.

#include "controllerlib/RecordAccess.h"

#include <cstddef>
#include <cstdint>

namespace drovex {

namespace enclstatusext {
constexpr std::size_t kBufferSize = 4096; // the plugin's buffer
constexpr std::size_t kReadSize = 2048;   // what the repository reads into it
// u8 element count of type t (1..18) at kTypeCounts + t - 1
constexpr std::size_t kTypeCounts = 6;
constexpr unsigned kTypeCountEntries = 18;
constexpr std::size_t kElements = 132;
constexpr unsigned kTypePowerSupply = 2;
constexpr unsigned kTypeTemperature = 4;
constexpr unsigned kTypeVoltage = 18;
} // namespace enclstatusext

namespace enclstatus {
constexpr std::size_t kSize = 2048;
constexpr Field kFirstGroupCount{4, 4};
constexpr Field kSecondGroupCount{8, 4};
constexpr Field kFanCount{12, 4};
constexpr std::size_t kElements = 28;
} // namespace enclstatus

namespace enclelement {
constexpr std::size_t kSize = 8;
constexpr BitField kFanSpeedHigh{1, 1, 0, 2};
constexpr Field kTemperature{2, 1}; // degrees Celsius + 20
constexpr Field kFanSpeedLow{2, 1};
constexpr Field kVoltage{2, 2}; // signed, 10 mV units
constexpr BitField kFanSpeedCode{3, 1, 0, 3};
constexpr Field kStatus{4, 4};
constexpr int kTemperatureBias = 20;
constexpr std::uint32_t kStatusNotInstalled = 5;
constexpr unsigned kFanSpeedUnit = 10; // RPM per speed step
} // namespace enclelement

} // namespace drovex
