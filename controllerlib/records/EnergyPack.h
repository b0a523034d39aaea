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
constexpr BitField kLearnRequested{8, 4, 5, 1};
constexpr BitField kLearnActive{8, 4, 6, 1};
constexpr Field kGasGauge{32, 2};
constexpr Field kCharger{36, 2};
// Capacitor module (type 6) only: pack energy in Joules (low byte at 32, high
// byte at 35), capacitance and remaining reserve space in percent.
constexpr Field kPackEnergyLow{32, 1};
constexpr Field kCapacitance{33, 1};
constexpr Field kReserveSpace{34, 1};
constexpr Field kPackEnergyHigh{35, 1};
// Pack type codes of kType.
constexpr std::uint8_t kTypeNone = 0;
constexpr std::uint8_t kTypeBbu = 2;
constexpr std::uint8_t kTypeKoruX5 = 4;
constexpr std::uint8_t kTypeKoru6 = 5;
constexpr std::uint8_t kTypeCapacitorModule = 6;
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
constexpr Field kTransparentLearn{48, 1}; // capacitor module: 1 = learn cycles are transparent
constexpr TextField kModuleVersion{49, 8};
} // namespace bbudesign

// Properties (0x05050100 / 5/4 and 0x05050200 / 5/5, 32 bytes).
namespace bbuproperties {
constexpr std::size_t kSize = 32;
constexpr Field kLearnInterval{0, 4}; // seconds
constexpr Field kNextLearnTime{4, 4}; // seconds since 2000-01-01, 0 none
constexpr Field kLearnDelayHours{8, 1};
constexpr Field kLearnMode{9, 1}; // 0 auto, 1 disabled, 2 manual
constexpr std::uint8_t kModeAuto = 0;
constexpr std::uint8_t kModeDisabled = 1;
constexpr std::uint8_t kModeManual = 2;
constexpr std::uint8_t kMaxDelayHours = 168;
} // namespace bbuproperties

// Mode list (0x05070100): count, then 8-byte entries.
namespace bbumodes {
constexpr Field kCount{0, 4};
constexpr std::size_t kEntries = 4;
constexpr std::size_t kEntrySize = 8;
// Fields of one entry, from the entry's start.
constexpr Field kModeId{0, 1};
constexpr Field kRetentionHours{1, 1};
constexpr Field kServiceLifeYears{2, 1};
constexpr Field kTemperatureRating{3, 1}; // degrees Celsius
constexpr BitField kTransparentLearn{4, 2, 0, 1};
} // namespace bbumodes

// Vital product data of one part of the pack (0x05070200, mailbox byte 0 the
// index, 64 bytes; the size is bbuvpd::kSize).
namespace bbuvpdfields {
constexpr Field kPcbVersion{2, 2};
constexpr Field kPackVersion{4, 2};
constexpr Field kSerial{6, 2};
constexpr BitField kDay{8, 2, 0, 5};
constexpr BitField kMonth{8, 2, 5, 4};
constexpr BitField kYearsSince1980{8, 2, 9, 7};
constexpr std::size_t kPcbAssembly = 10;
constexpr std::size_t kPcbAssemblyWidth = 11;
constexpr std::size_t kPackAssembly = 21;
constexpr std::size_t kPackAssemblyWidth = 10;
// Indexes of the capacitor module's two parts, and of a type-5 pack.
constexpr std::uint8_t kIndexPack = 0;
constexpr std::uint8_t kIndexModuleBoard = 1;
constexpr std::uint8_t kIndexModule = 2;
} // namespace bbuvpdfields

// TTY log state (0x010A0100, 1 byte): 0 off, 1 on, 2 temporarily off.
namespace bbutty {
constexpr Field kState{0, 1};
} // namespace bbutty

// Manufacturing record 2 (0x010E0302, 32 bytes): the FRU texts.
namespace mfcmfg2 {
constexpr std::size_t kSize = 32;
constexpr TextField kFru{0, 32}; // up to its zero byte, at most to the end of the record
constexpr TextField kVknFru{8, 24};
} // namespace mfcmfg2

} // namespace drovex
