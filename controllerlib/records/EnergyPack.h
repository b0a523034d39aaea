#pragma once

// Energy-pack (battery) records.

#include "controllerlib/RecordAccess.h"

#include <cstddef>
#include <cstdint>

namespace drovex {

// Status (0x05010000 / 5/0, 64 bytes).
namespace bbustatus {
constexpr std::size_t kSize = 64;
constexpr Field kType{0, 1}; // 0 none, 2 BBU, 6 capacitor module
constexpr Field kSubType{1, 1};
constexpr Field kVoltage{2, 2};     // mV
constexpr Field kCurrent{4, 2};     // mA, signed
constexpr Field kTemperature{6, 2}; // degrees Celsius
constexpr Field kStatusFlags{8, 4};
} // namespace bbustatus

// Capacity (0x05020000 / 5/1, 48 bytes), all 16-bit.
namespace bbucapacity {
constexpr std::size_t kSize = 48;
constexpr Field kRelativeCharge{0, 2};
constexpr Field kAbsoluteCharge{2, 2};
constexpr Field kRemainingCapacity{4, 2};
constexpr Field kFullChargeCapacity{6, 2};
constexpr Field kRunTimeToEmpty{8, 2};
constexpr Field kAverageTimeToEmpty{10, 2};
constexpr Field kAverageTimeToFull{12, 2};
constexpr Field kCycleCount{14, 2};
constexpr Field kErrorMargin{16, 2};
} // namespace bbucapacity

// Design information (0x05030000 / 5/2, 64 bytes).
namespace bbudesign {
constexpr std::size_t kSize = 64;
constexpr Field kManufactureDate{0, 4}; // bits 0-4 day, 5-8 month, 9-24 year
constexpr Field kDesignCapacity{4, 2};
constexpr Field kDesignVoltage{6, 2};
constexpr Field kSerialNumber{10, 2};
constexpr TextField kVendor{14, 12};
constexpr TextField kDeviceName{26, 8};
constexpr TextField kChemistry{34, 5};
constexpr Field kCurrentModeId{47, 1};
} // namespace bbudesign

// Properties (0x05050100 / 5/4 and 0x05050200 / 5/5, 32 bytes).
namespace bbuproperties {
constexpr std::size_t kSize = 32;
constexpr Field kLearnInterval{0, 4}; // seconds
constexpr Field kNextLearnTime{4, 4}; // seconds since 2000-01-01, 0 none
constexpr Field kLearnDelayHours{8, 1};
constexpr Field kLearnMode{9, 1}; // 0 auto, 1 disabled, 2 manual
} // namespace bbuproperties

// Mode list (0x05070100): count, then 8-byte entries.
namespace bbumodes {
constexpr Field kCount{0, 4};
constexpr std::size_t kEntries = 4;
constexpr std::size_t kEntrySize = 8;
} // namespace bbumodes

} // namespace drovex
