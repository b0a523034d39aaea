#pragma once

// Physical-drive records: the drive list, drive information, drive progress,
// and the records the spare and drive-state commands carry.

#include "controllerlib/RecordAccess.h"

#include <cstddef>
#include <cstdint>

namespace drovex {

// Firmware states of a drive (PDInfo fwState).
enum PdFirmwareState : std::uint16_t {
    kPdUnconfiguredGood = 0,
    kPdUnconfiguredBad = 1,
    kPdHotSpare = 2,
    kPdOffline = 16,
    kPdFailed = 17,
    kPdRebuild = 20,
    kPdOnline = 24,
    kPdCopyback = 32,
    kPdSystem = 64, // JBOD
};

// Progress bits of a drive (PDInfo progInfo.active / pause, PDProgress active / pause).
enum PdProgressBit : std::uint32_t {
    kPdProgRebuild = 1,
    kPdProgPatrol = 2,
    kPdProgClear = 4,
    kPdProgCopyback = 8, // reports in the rebuild block
    kPdProgErase = 16,   // reports in the clear block
};

// A drive reference: device id and sequence number (the first 4 bytes of PDInfo).
namespace pdref {
constexpr std::size_t kSize = 4;
constexpr Field kDeviceId{0, 2};
constexpr Field kSequence{2, 2};
} // namespace pdref

// Physical device list (0x02010000 / 1/4): allocated to the size in its first word.
namespace pdlist {
constexpr Field kSize{0x00, 4};
constexpr Field kCount{0x04, 4};
constexpr std::size_t kEntries = 0x08;
constexpr std::size_t kEntrySize = 24;
constexpr Field kDeviceId{0x00, 2};     // relative to the entry
constexpr Field kEnclDeviceId{0x02, 2}; // equal to kDeviceId for an enclosure's own entry
constexpr Field kScsiDevType{0x06, 1};  // 0 disk, 13 enclosure services
constexpr std::uint8_t kScsiTypeDisk = 0;
constexpr std::uint8_t kScsiTypeEnclosure = 13;
constexpr std::uint8_t kScsiTypeTape = 1;
constexpr std::uint8_t kScsiTypeCdRom = 5;
constexpr std::uint8_t kScsiTypeNoDevice = 31; // a backplane
constexpr std::uint16_t kNoEnclosure = 0xFFFF; // PDInfo enclDeviceId / enclPartnerDeviceId: none
constexpr std::size_t kLegacyFirstReadSize = 32;
} // namespace pdlist

// Physical drive information (0x02020000 / 2/0, 512 bytes).
namespace pdinfo {
constexpr std::size_t kSize = 512;
constexpr Field kDeviceId{0, 2};
constexpr Field kSequence{2, 2};
constexpr std::size_t kInquiryData = 4; // 96 bytes of standard INQUIRY data
constexpr TextField kInquiryVendor{4 + 8, 8};
constexpr TextField kInquiryProduct{4 + 16, 16};
constexpr TextField kInquiryRevision{4 + 32, 4};
constexpr TextField kInquiryVendorInfo{4 + 36, 32};
constexpr std::size_t kInquiryDataSize = 96;
constexpr Field kUnusable{164, 1};
constexpr Field kScsiDevType{165, 1};
constexpr Field kConnectedPorts{166, 1};
constexpr Field kMediaErrorCount{168, 4};
constexpr Field kOtherErrorCount{172, 4};
constexpr Field kPredictiveFailCount{176, 4};
constexpr Field kDisabledForRemoval{186, 1};
constexpr Field kDeviceSpeed{167, 1};
constexpr Field kFwState{0xB8, 2};
constexpr Field kLinkSpeed{187, 1};
constexpr Field kPdType{0xBC, 2};
constexpr BitField kIsGlobalSpare{0xBC, 2, 2, 1};
constexpr BitField kIsSpare{0xBC, 2, 3, 1}; // dedicated
constexpr BitField kIsForeign{0xBC, 2, 4, 1};
constexpr BitField kInterface{0xBC, 2, 12, 4}; // 2 SAS, 3 SATA, 5 PCIe
constexpr Field kPathCount{192, 1};
constexpr Field kPathStatus{193, 1};      // bits 0-3: one per path, set when the path is up
constexpr Field kConnectorIndex0{194, 1}; // 0xFF: none
constexpr Field kConnectorIndex1{195, 1};
constexpr Field kPathPort0{196, 1};
constexpr Field kPathPort1{197, 1};
constexpr Field kSasAddress0{200, 8};
constexpr Field kSasAddress1{208, 8};
constexpr Field kRawSize{232, 8};
constexpr Field kCoercedSize{0xF8, 8};
constexpr Field kEnclDeviceId{256, 2};
constexpr Field kEnclosureSlotCount{259, 1};       // an enclosure's own record
constexpr Field kSlotNumber = kEnclosureSlotCount; // a drive's slot in its enclosure
constexpr Field kProgActive{260, 4};
constexpr Field kProgRebuild{264, 4}; // block: u16 progress, u16 elapsed seconds (also copyback)
constexpr Field kProgPatrol{268, 4};
constexpr Field kProgClear{272, 4}; // also erase
constexpr Field kProgPause{276, 4};
constexpr Field kPowerState{358, 1};        // 0 spun up, 1 spun down, 255 transitioning
constexpr Field kEnclosurePosition{359, 1}; // an enclosure's own record
constexpr Field kBadBlockTableFull{292, 1};
constexpr Field kAllowedOps{360, 4};
constexpr BitField kAllowMakeOnline{360, 4, 0, 1};
constexpr BitField kAllowMakeOffline{360, 4, 1, 1};
constexpr BitField kAllowMakeFailed{360, 4, 2, 1};
constexpr BitField kAllowMakeBad{360, 4, 3, 1};
constexpr BitField kAllowMakeUnconfigured{360, 4, 4, 1};
constexpr BitField kAllowStartRebuild{360, 4, 9, 1};
constexpr BitField kAllowStopRebuild{360, 4, 10, 1};
constexpr BitField kAllowPdClear{360, 4, 12, 1};
constexpr BitField kAllowStartCopyback{360, 4, 14, 1};
constexpr BitField kAllowStopCopyback{360, 4, 15, 1};
constexpr BitField kAllowMakeSystem{360, 4, 18, 1}; // JBOD
constexpr BitField kAllowSuspendRebuild{360, 4, 20, 1};
constexpr BitField kAllowResumeRebuild{360, 4, 21, 1};
constexpr BitField kAllowSuspendCopyback{360, 4, 22, 1};
constexpr BitField kAllowResumeCopyback{360, 4, 23, 1};
constexpr BitField kSmartSupported{360, 4, 26, 1};
constexpr BitField kAllowEnableSecurity{360, 4, 28, 1};
constexpr Field kEnclPartnerDeviceId{366, 2};
constexpr Field kSecurity{0x170, 2};
constexpr BitField kFdeCapable{0x170, 2, 0, 1};
constexpr BitField kFdeEnabled{0x170, 2, 1, 1};
constexpr BitField kSecuritySecured{0x170, 2, 2, 1};
constexpr BitField kSecurityLocked{0x170, 2, 3, 1};
constexpr BitField kSecurityForeign{0x170, 2, 4, 1};
constexpr BitField kSecurityNeedsEkm{0x170, 2, 5, 1};
constexpr Field kMediaType{370, 1}; // 0 rotating, 1 SSD
constexpr TextField kBridgeVendor{372, 8};
constexpr TextField kBridgeProduct{380, 16};
constexpr TextField kBridgeRevision{396, 4};
constexpr Field kBridgePresent{400, 1};
constexpr Field kInterfaceType{401, 1};     // the interface code of a device that is no disk
constexpr Field kTemperature{402, 1};       // degrees Celsius, when the controller reports it here
constexpr Field kEmulatedBlockSize{403, 1}; // log2 of physical over logical block size
constexpr Field kUserDataBlockSize{0x194, 2};
constexpr Field kProperties{0x198, 4};
constexpr BitField kPiType{0x198, 4, 0, 3};
constexpr BitField kPiEligible{0x198, 4, 4, 1};
constexpr BitField kCommissionedSpare{0x198, 4, 7, 1};
constexpr BitField kEmergencySpare{0x198, 4, 8, 1};
constexpr BitField kIneligibleForSscd{0x198, 4, 9, 1};
constexpr BitField kIneligibleForLd{0x198, 4, 10, 1};
constexpr BitField kIsEpd{0x198, 4, 15, 1};
constexpr Field kShieldDiagYear{412, 2}; // then month, day, hour, minute, second: one byte each
constexpr std::size_t kShieldDiagTime = 412;
constexpr Field kShieldCounter{420, 1};
constexpr Field kBoxDisplayId{428, 1};
} // namespace pdinfo

// A drive's SMART record (0x02020100, 32 bytes; its size is in WholeRecords.h).
namespace pdsmart {
constexpr Field kTemperatureWarning{9, 1}; // degrees Celsius
constexpr Field kTemperatureError{10, 1};
constexpr Field kLifeCurve{11, 1};
constexpr Field kTimeLeftCurrent{12, 1}; // percent
constexpr Field kTimeLeftWarning{13, 1};
constexpr Field kTimeLeftError{14, 1};
constexpr BitField kThermalThrottled{16, 2, 0, 1};
constexpr BitField kServiceable{16, 2, 2, 1};
} // namespace pdsmart

// The SCSI pages read from a drive through the pass-through (256 bytes each).
namespace scsipage {
constexpr std::size_t kSize = 256;
constexpr Field kSerialLength{3, 1};   // unit serial number page: its length N
constexpr std::size_t kSerialText = 4; // the N serial bytes
constexpr Field kTemperature{9, 1};    // temperature log page: current degrees Celsius
} // namespace scsipage

// Physical drive progress (0x02060000 / 2/7, 32 bytes).
namespace pdprogress {
constexpr std::size_t kSize = 32;
constexpr Field kActive{0, 4};
constexpr Field kRebuild{4, 4}; // also copyback
constexpr Field kPatrol{8, 4};
constexpr Field kClear{12, 4}; // also erase
constexpr Field kPause{16, 4};
// Within a progress block: completed fraction of 65,535, then seconds run.
constexpr Field kBlockProgress{0, 2};
constexpr Field kBlockElapsedSecs{2, 2};
constexpr std::uint32_t kProgressFull = 65535;
} // namespace pdprogress

// Spare record (0x04040000, 40 bytes).
namespace sparerecord {
constexpr std::size_t kSize = 40;
constexpr Field kDeviceId{0, 2};
constexpr Field kSequence{2, 2};
constexpr BitField kDedicated{4, 1, 0, 1};
constexpr BitField kRevertible{4, 1, 1, 1};
constexpr Field kArrayCount{7, 1};
constexpr std::size_t kArrayRefs = 8; // u16 each
constexpr std::size_t kMaxArrays = 16;
} // namespace sparerecord

// Data of the legacy dedicated-spare command (2/11, 33 bytes).
namespace legacydedicatedspare {
constexpr std::size_t kSize = 33;
constexpr Field kArrayCount{0, 1};
constexpr std::size_t kArrayRefs = 1; // u16 each
} // namespace legacydedicatedspare

static_assert(pdinfo::kFwState.offset == 184 && pdinfo::kCoercedSize.offset == 248 &&
                  pdinfo::kUserDataBlockSize.offset == 404 && pdinfo::kProperties.offset == 408,
              "PDInfo offsets");
static_assert(sparerecord::kArrayRefs + 2 * sparerecord::kMaxArrays == sparerecord::kSize,
              "spare record size");

} // namespace drovex
