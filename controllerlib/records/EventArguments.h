#pragma once

// The argument union of a controller event detail (96 bytes at detail
// offset 32), laid out by the detail's argument kind (offset 16). Offsets
// are from the start of the union; all integers are little-endian and
// unsigned unless a line says otherwise. Read them through RecordAccess.h
// over the 96 bytes, so that no count or length in a union leads a read
// past its end.

#include "controllerlib/EventRecords.h"
#include "controllerlib/RecordAccess.h"

#include <cstddef>
#include <cstdint>

namespace drovex {
namespace eventargs {

constexpr std::size_t kUnionSize = kEventArgsSize;
constexpr std::uint8_t kLastKind = 53;

// Sub-records.
namespace drivearg { // physical-drive argument, 4 bytes
constexpr std::size_t kSize = 4;
constexpr Field kDeviceId{0, 2};
constexpr Field kEnclosureIndex{2, 1};
constexpr Field kSlot{3, 1};
} // namespace drivearg
namespace ldarg { // logical-drive argument, 4 bytes
constexpr std::size_t kSize = 4;
constexpr Field kTargetId{0, 2};
constexpr BitField kRemote{3, 1, 0, 1};
} // namespace ldarg
namespace progress {             // progress record, 4 bytes
constexpr Field kProgress{0, 2}; // 1/65535 of the whole
constexpr Field kElapsed{2, 2};  // seconds
} // namespace progress
namespace ldprops { // logical-drive properties record, 32 bytes
constexpr std::size_t kSize = 32;
constexpr TextField kName{4, 16};
constexpr Field kDefaultCachePolicy{20, 1};
constexpr Field kAccessPolicy{21, 1};
constexpr Field kDiskCachePolicy{22, 1};
constexpr Field kCurrentCachePolicy{23, 1};
constexpr Field kNoBgi{24, 1};
constexpr BitField kAutoSnapshot{25, 1, 0, 1};
constexpr BitField kDisableAutoDeleteOldestPit{25, 1, 1, 1};
constexpr BitField kExclusiveAccess{25, 1, 2, 1};
constexpr BitField kEmulationType{25, 1, 3, 1};
constexpr Field kDefaultPsPolicy{26, 1};
constexpr Field kCurrentPsPolicy{27, 1};
} // namespace ldprops
namespace pdaddress { // physical-drive address record (kind 29)
constexpr Field kDeviceId{0, 2};
constexpr Field kEnclosureDeviceId{2, 2};
constexpr Field kScsiDeviceType{6, 1};
} // namespace pdaddress

// Vendor-range events ((code & 0xFF00) == 0xFF00), kinds 1 to 7.
namespace vendor {
constexpr std::uint32_t kCodeMask = 0xFF00;
constexpr std::uint8_t kLastKind = 7;
constexpr Field kTrailer{8, 2}; // the 16-bit value at U+8 of kinds 1, 2, 5, 7
namespace k1 {
constexpr Field kSlot{0, 2};
constexpr Field kLife{2, 2};
constexpr Field kWarning{4, 2};
constexpr Field kError{6, 2};
} // namespace k1
namespace k2 {
constexpr Field kSlot{0, 2};
constexpr Field kThrottle{2, 2};
} // namespace k2
namespace k3 {
constexpr Field kSensor{0, 1};
constexpr Field kThresholds{2, 2};
constexpr Field kTemperature{4, 2};
} // namespace k3
namespace k4 {
constexpr Field kThrottle{0, 2};
constexpr Field kSlotPower{2, 2};
} // namespace k4
namespace k5 { // the flags and the bytes after them overlap
constexpr Field kFlags{0, 2};
constexpr Field kSensor{1, 1};
constexpr Field kCurrent{2, 1};
constexpr Field kThreshold{3, 1};
} // namespace k5
namespace k6 {
constexpr Field kTrigger{0, 4};
constexpr Field kMaster{4, 4};
} // namespace k6
namespace k7 {
constexpr Field kEnclosureIndex{6, 1};
constexpr Field kSlot{7, 1};
} // namespace k7
} // namespace vendor

// Kinds 0 to 17.
namespace cdbsense { // 1
constexpr std::size_t kDrive = 0;
constexpr Field kCdbLength{4, 1};
constexpr Field kSenseLength{5, 1};
constexpr std::size_t kCdb = 8;
constexpr std::size_t kCdbSize = 16;
constexpr std::size_t kSense = 24;
constexpr std::size_t kSenseSize = 64;
constexpr Field kAsc{kSense + 12, 1};
constexpr Field kAscq{kSense + 13, 1};
constexpr Field kSasAddress{88, 8};
} // namespace cdbsense
constexpr std::size_t kFirst = 0; // the first sub-record of most kinds
constexpr Field kWord0{0, 4};     // rate, port, pass count, mode, ...
constexpr Field kWord4{4, 4};     // count, owner, state, error, index, ...
constexpr Field kWord8{8, 4};
constexpr Field kLba0{0, 8};
constexpr Field kLba8{8, 8};
constexpr std::size_t kAt4 = 4;
constexpr std::size_t kAt8 = 8;
constexpr std::size_t kAt12 = 12;
constexpr std::size_t kAt16 = 16;
constexpr std::size_t kAt20 = 20;
constexpr std::size_t kAt36 = 36;
namespace pci { // 16
constexpr Field kVendorId{0, 2};
constexpr Field kDeviceId{2, 2};
constexpr Field kSubVendorId{4, 2};
constexpr Field kSubDeviceId{6, 2};
} // namespace pci

// Kinds 18 to 35.
namespace diagfail { // 25
constexpr Field kPassCount{0, 4};
constexpr Field kOffset{4, 4};
constexpr Field kGoodData{8, 1};
constexpr Field kBadData{9, 1};
constexpr std::size_t kText = 12;
} // namespace diagfail
namespace bitmap { // 30
constexpr Field kCount{0, 1};
constexpr std::size_t kBits = 4;
constexpr std::size_t kMaxCount = kUnionSize - kBits; // 92
} // namespace bitmap
namespace pathinfo { // 34
constexpr Field kPath{4, 4};
constexpr Field kSasAddress{8, 8};
} // namespace pathinfo

// Kinds 36 to 53.
namespace keyinfo {             // 37
constexpr Field kKeyType{4, 4}; // signed
constexpr Field kKeyIdLength{8, 1};
} // namespace keyinfo
namespace pdlife { // 45
constexpr Field kLife{4, 1};
constexpr Field kWarning{5, 1};
constexpr Field kCritical{6, 1};
} // namespace pdlife
namespace supercap { // 52
constexpr Field kCapacitance{0, 2};
constexpr Field kResistance{2, 2};
constexpr Field kVoltage{4, 2};
constexpr Field kTemperature{6, 2};
constexpr std::size_t kBuckets = 8; // five 32-bit counts
constexpr std::size_t kBucketCount = 5;
} // namespace supercap
namespace pdinquiry { // 53
constexpr TextField kVendor{4, 4};
constexpr TextField kProduct{8, 16};
constexpr TextField kRevision{24, 10};
constexpr Field kSizeWord{34, 2}; // bit 0: TB (else GB); bits 1 to 15: the size
} // namespace pdinquiry

static_assert(cdbsense::kSasAddress.offset + cdbsense::kSasAddress.width == kUnionSize, "kind 1 layout");
static_assert(cdbsense::kSense + cdbsense::kSenseSize == cdbsense::kSasAddress.offset, "kind 1 layout");
static_assert(bitmap::kBits + bitmap::kMaxCount == kUnionSize, "kind 30 layout");
static_assert(kAt36 + ldprops::kSize == 68, "kinds 21 and 43 layout");
static_assert(supercap::kBuckets + 4 * supercap::kBucketCount == 28, "kind 52 layout");
static_assert(pdinquiry::kSizeWord.offset + pdinquiry::kSizeWord.width <= kUnionSize, "kind 53 layout");

} // namespace eventargs
} // namespace drovex
