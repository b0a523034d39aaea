#pragma once

// Small controller records that the controller document reads besides
// CtrlInfo: manufacturing data, personality, auto-configuration, profiles,
// PCI OEM ids, PCIe lanes, BIOS settings, patrol-read and consistency-check
// schedules and the drive-security key id.

#include "controllerlib/RecordAccess.h"

#include <cstddef>
#include <cstdint>

namespace drovex {

// Manufacturing defaults (0x010E0201, 80 bytes).
namespace mfcdefaults {
constexpr std::size_t kSize = 80;
constexpr Field kSasAddress{0x00, 8};
constexpr Field kStripeSize{10, 1};      // default stripe-size code of a new virtual drive
constexpr Field kWriteBack{12, 1};       // not 0: write back by default
constexpr Field kReadAhead{13, 1};       // 1 or 2: read ahead by default
constexpr Field kForcedWriteBack{14, 1}; // not 0: forced write back by default
constexpr Field kCachedIo{15, 1};        // not 0: cached I/O by default
constexpr Field kEnclosureLimit{27, 1};  // enclosures the controller supports
constexpr Field kDriveActivityLed{0x28, 1};
constexpr Field kTreatR1EAsR10{0x32, 1}; // 1: a two-level mirror shows as RAID 10
constexpr Field kFlags{0x40, 4};
constexpr BitField kShieldStateSupport{0x40, 4, 7, 1};
constexpr BitField kEmergencySpareSupport{0x40, 4, 9, 1};
constexpr BitField kPerfTunerMode{0x40, 4, 16, 2}; // 0 best IOPS, 1 least latency
} // namespace mfcdefaults

// Manufacturing dates (0x010E0301, 32 bytes); a date word packs
// bits 9-15 year - 2000, bits 5-8 month, bits 0-4 day.
namespace mfcmfg {
constexpr std::size_t kSize = 32;
constexpr Field kMfgDate{0x00, 2};
constexpr Field kReworkDate{0x12, 2};
constexpr BitField kDateYear{0, 2, 9, 7};
constexpr BitField kDateMonth{0, 2, 5, 4};
constexpr BitField kDateDay{0, 2, 0, 5};
} // namespace mfcmfg

// Personality (0x011C0100, 24 bytes): 0 none, 1 RAID, 2 HBA, 4 SDS, 8 JBOD.
namespace personalityinfo {
constexpr std::size_t kSize = 24;
constexpr Field kCurrentMode{0x00, 1};
constexpr Field kPendingMode{0x01, 1};
constexpr std::uint8_t kModeRaid = 1;
constexpr std::uint8_t kModeHba = 2;
constexpr std::uint8_t kModeSds = 4;
constexpr std::uint8_t kModeJbod = 8;
// Transition entries: a personality code and the mask of the codes it may change to (bit j: 1 << j).
constexpr std::size_t kTransitions = 0x08;
constexpr std::size_t kTransitionCount = 8;
constexpr std::size_t kTransitionSize = 2;
} // namespace personalityinfo

// Auto-configuration parameters (0x04070100, 16 bytes).
namespace autoconfig {
constexpr std::size_t kSize = 16;
constexpr Field kAutoCfgOption{0x06, 2}; // behaviour mode, 5 EPD, 6 EPD pass-through
constexpr BitField kLowLatencyOptions{0x08, 2, 0, 2};
constexpr BitField kLowLatencyBadBbu{0x08, 2, 2, 1};
constexpr BitField kDisableErrorRecovery{0x08, 2, 3, 1};
constexpr BitField kDisableFailOnError{0x08, 2, 4, 1};
constexpr BitField kSmartMode{0x08, 2, 5, 2};
constexpr BitField kDisablePinnedCache{0x08, 2, 7, 1};
constexpr BitField kAutoSecureSed{0x0C, 2, 1, 1};
constexpr BitField kDisableSesManagement{0x0C, 2, 2, 1};
constexpr BitField kExposeMultipath{0x08, 2, 8, 1};
constexpr BitField kSupportXCopy{0x08, 2, 9, 1};
constexpr BitField kMultiInitSupport{0x08, 2, 10, 1};
constexpr BitField kSupportMultiBehaviorMode{0x0C, 2, 3, 1};
constexpr Field kAllowedOptions{0x0E, 2}; // bit i: option i offered; bit 0: the map is valid
constexpr std::uint16_t kModeEpd = 5;
constexpr std::uint16_t kModeEpdPassthrough = 6;
} // namespace autoconfig

// Profile list (0x011C0300): a 16-byte header, then 64-byte entries.
namespace profilelist {
constexpr std::size_t kHeaderSize = 0x10;
constexpr std::size_t kFirstReadSize = 80;
constexpr Field kCurrentProfileId{0x00, 2};
constexpr Field kProfileSize{0x04, 2};
constexpr Field kEntryCount{0x06, 2};
constexpr std::size_t kEntrySize = 64;
// relative to the entry
constexpr Field kProfileId{0x00, 2};
constexpr Field kPersonalityMode{0x02, 1};
constexpr Field kMaxPhysicalDevices{0x08, 2};
constexpr Field kMaxVirtualDrives{0x0A, 2};
constexpr Field kMaxSataDevices{0x0C, 2};
constexpr Field kMaxPcieDevices{0x0E, 2};
constexpr BitField kIsDefault{0x10, 4, 0, 1};
constexpr BitField kIsCompatibleWithCurTopology{0x10, 4, 1, 1};
} // namespace profilelist

// PCI OEM ids (0x010E0400, 18 bytes).
namespace pcioeminfo {
constexpr std::size_t kSize = 18;
constexpr Field kOemId{0x08, 1};
constexpr Field kSubOemId{0x09, 1};
} // namespace pcioeminfo

// PCIe lane connections (0x0C010000, 392 bytes).
namespace laneconnections {
constexpr std::size_t kSize = 392;
constexpr Field kCount{0x00, 4};
constexpr std::size_t kEntries = 0x10;
constexpr std::size_t kEntrySize = 16;
constexpr std::size_t kMaxEntries = (kSize - kEntries) / kEntrySize;
// relative to the entry
constexpr Field kLaneNumber{0x00, 2};
constexpr BitField kSupportedLaneSpeed{0x04, 4, 0, 8}; // 0x01 2.5, 0x02 5, 0x04 8, 0x08 16 GT/s
constexpr BitField kDisabled{0x04, 4, 8, 1};
constexpr Field kConnectorIndex{0x03, 1};
constexpr BitField kPcieLinkNumber{0x04, 4, 9, 6};
constexpr BitField kLinkNumberValid{0x04, 4, 15, 1};
constexpr BitField kMaxLaneSpeed{0x04, 4, 16, 8}; // a LaneSpeedCode (SasTopology.h)
// Room for 24 lanes: the fields of the last one end at the record's last
// byte (its 16-byte frame counted from kEntries runs 8 bytes past the record,
// where no field lies), so it is read through the whole record.
constexpr std::size_t kCapacity = 24;
} // namespace laneconnections

// Controller BIOS settings (0x010C0100, 64 bytes).
namespace biosdata {
constexpr std::size_t kSize = 64;
constexpr Field kBootDeviceId{0x00, 2};
constexpr Field kDisableVdExpose{0x02, 1};
constexpr Field kBootMode{0x03, 1};
constexpr Field kVerboseMode{0x04, 1};
constexpr Field kMaxExposedDevices{0x06, 1};
constexpr Field kBootDeviceIsPhysical{0x08, 1};
constexpr Field kEkmStatus{0x09, 1};
constexpr Field kAutoSelectBootDevice{0x0A, 1};
} // namespace biosdata

// Patrol-read properties (0x01070200): the 208-byte record, and its first
// 120 bytes as the extended view, each with its own start time and interval.
namespace patrolreadprops {
constexpr std::size_t kSize = 208;
constexpr std::size_t kExtSize = 120;
constexpr Field kMode{0x00, 1}; // 0 automatic, 1 manual, 2 disabled
constexpr Field kMaxConcurrentDrives{0x01, 1};
constexpr Field kIncludeSsd{0x02, 1};
constexpr Field kExtStartTime{0x68, 4};
constexpr Field kExtInterval{0x6C, 4};
constexpr Field kStartTime{0xC4, 4};
constexpr Field kInterval{0xC8, 4};
constexpr std::uint8_t kModeDisabled = 2;
// The excluded virtual drives: a count, then 16-bit target ids from byte 4
// up to the start time (standard record), or a map of 256 bits, bit
// (id mod 8) of byte (id div 8) (extended record).
constexpr Field kExcludedCount{0x03, 1};
constexpr std::size_t kExcludedIds = 4;
constexpr std::size_t kMaxExcludedIds = (0xC4 - kExcludedIds) / 2; // 96
constexpr std::size_t kExtExclusionMap = 8;
constexpr std::size_t kExclusionMapSize = 32;
} // namespace patrolreadprops

// Consistency-check schedule (0x01140200): the 168-byte record and its
// 120-byte extended view.
namespace ccscheduleprops {
constexpr std::size_t kSize = 168;
constexpr std::size_t kExtSize = 120;
constexpr Field kMode{0x00, 1}; // 0 disabled, 1 sequential, 2 concurrent
constexpr Field kMaxConcurrentDrives{0x01, 1};
constexpr Field kExtStartTime{0x68, 4};
constexpr Field kExtInterval{0x6C, 4};
constexpr Field kStartTime{0x98, 4};
constexpr Field kInterval{0x9C, 4};
constexpr std::uint8_t kModeDisabled = 0;
// The excluded virtual drives, laid out as in the patrol-read record.
constexpr Field kExcludedCount{0x03, 1};
constexpr std::size_t kExcludedIds = 4;
constexpr std::size_t kMaxExcludedIds = (0x98 - kExcludedIds) / 2; // 74
constexpr std::size_t kExtExclusionMap = 8;
constexpr std::size_t kExclusionMapSize = 32;
} // namespace ccscheduleprops

// Drive-security key id (0x01150301, 256 bytes of text).
namespace keyid {
constexpr std::size_t kSize = 256;
constexpr TextField kText{0, 256};
} // namespace keyid

} // namespace drovex
