#pragma once

// Controller information record (CtrlInfo, DCMD 0x01010000 / legacy 1/0).
// Only the fields that code reads or the simulator fills are named here;
// add further fields in offset order as readers need them.

#include "controllerlib/RecordAccess.h"

#include <cstddef>

namespace drovex {
namespace ctrlinfo {

constexpr std::size_t kSize = 2384;

constexpr Field kPciVendorId{0x00, 2};
constexpr Field kPciDeviceId{0x02, 2};
constexpr Field kPciSubVendorId{0x04, 2};
constexpr Field kPciSubDeviceId{0x06, 2};
constexpr BitField kHostPcie{0x20, 1, 1, 1};
constexpr Field kHostPortCount{0x27, 1};
constexpr Field kHostPortAddr0{0x28, 8};
constexpr Field kDevicePortCount{0x6F, 1};
constexpr std::size_t kDevicePortAddr = 0x70; // 8 entries of 8 bytes

constexpr Field kImageComponentCount{0xB4, 4};
constexpr std::size_t kImageComponents = 0xB8; // 8 entries of kImageComponentSize
constexpr std::size_t kImageComponentSize = 72;
constexpr std::size_t kMaxImageComponents = 8;
constexpr TextField kImageComponentName{0, 8}; // relative to the entry
constexpr TextField kImageComponentVersion{8, 32};
constexpr TextField kImageComponentBuildDate{40, 16};
constexpr TextField kImageComponentBuildTime{56, 16};

constexpr Field kMaxArms{0x53C, 1};
constexpr Field kMaxSpans{0x53D, 1};
constexpr Field kMaxArrays{0x53E, 1};
constexpr Field kMaxLds{0x53F, 1};
constexpr TextField kProductName{0x540, 80};
constexpr TextField kSerialNo{0x590, 32};

constexpr BitField kHwEnergyPack{0x5B0, 4, 0, 1};
constexpr BitField kHwAlarm{0x5B0, 4, 1, 1};
constexpr BitField kHwNvram{0x5B0, 4, 2, 1};
constexpr BitField kHwMemory{0x5B0, 4, 4, 1};
constexpr BitField kHwFlash{0x5B0, 4, 5, 1};
constexpr BitField kHwTempSensorRoc{0x5B0, 4, 10, 1};
constexpr BitField kHwTempSensorCtrl{0x5B0, 4, 11, 1};

constexpr Field kLdPresentCount{0x5C0, 2};
constexpr Field kLdDegradedCount{0x5C2, 2};
constexpr Field kLdOfflineCount{0x5C4, 2};
constexpr Field kPdPresentCount{0x5C6, 2};
constexpr Field kPdDiskPresentCount{0x5C8, 2};
constexpr Field kPdDiskPredFailureCount{0x5CA, 2};
constexpr Field kPdDiskFailedCount{0x5CC, 2};
constexpr Field kNvramSize{0x5CE, 2};
constexpr Field kMemorySize{0x5D0, 2};
constexpr Field kFlashSize{0x5D2, 2};

constexpr Field kAdapterOperations{0x5E0, 4};
constexpr BitField kOpSpanningAllowed{0x5E0, 4, 8, 1};
constexpr BitField kOpDedicatedHotSpares{0x5E0, 4, 9, 1};
constexpr BitField kOpForeignConfigImport{0x5E0, 4, 11, 1};
constexpr BitField kOpGlobalHotSpares{0x5E0, 4, 14, 1};
constexpr BitField kOpSupportSecurity{0x5E0, 4, 26, 1};
constexpr Field kLdOperations{0x5E4, 4};
constexpr Field kPdOperations{0x5EC, 4};
constexpr Field kPdMixSupport{0x5F0, 4};
constexpr BitField kStatusLockKeyAssigned{0x5F8, 2, 1, 1};
constexpr BitField kStatusCacheIsPinned{0x5F8, 2, 5, 1};

// A copy of the controller properties record (0x01020100) starts here.
constexpr std::size_t kCtrlProp = 0x600;
constexpr Field kCtrlPropAlarmEnable{0x612, 1}; // patched in place by events 7 and 8

constexpr TextField kPackageVersion{0x640, 96};
constexpr Field kMaxPds{0x780, 2};
constexpr Field kAdapterOperations2{0x7A4, 4};
constexpr Field kTemperatureRoc{0x7C9, 1};
constexpr Field kTemperatureCtrl{0x7CA, 1};

// Both bits set: configuration reads and writes use the spanned form (mbox[0] = 2).
constexpr BitField kSpanningFlagA{0x7FC, 2, 0, 1};
constexpr BitField kSpanningFlagB{0x848, 4, 0, 1};

} // namespace ctrlinfo

// Controller properties record (0x01020100 / 1/1, 64 bytes); the same layout
// sits inside CtrlInfo at ctrlinfo::kCtrlProp.
namespace ctrlprop {
constexpr std::size_t kSize = 64;
constexpr Field kSequenceNumber{0x00, 2};
constexpr Field kRebuildRate{0x08, 1};
constexpr Field kPatrolReadRate{0x09, 1};
constexpr Field kBgiRate{0x0A, 1};
constexpr Field kCcRate{0x0B, 1};
constexpr Field kReconRate{0x0C, 1};
constexpr Field kAlarmEnable{0x12, 1};
constexpr Field kOnOffProperties{0x20, 4};
} // namespace ctrlprop

static_assert(ctrlinfo::kCtrlProp + ctrlprop::kAlarmEnable.offset == ctrlinfo::kCtrlPropAlarmEnable.offset,
              "alarm byte of CtrlInfo is the copy of the properties' alarm byte");
static_assert(ctrlinfo::kCtrlPropAlarmEnable.offset == 1554, "alarm byte patched by events 7/8");
static_assert(ctrlinfo::kProductName.offset == 1344, "product name read by the software-RAID test");

// Alarm state (0x01030100 / 1/7): one byte, 1 enabled.
namespace alarmstate {
constexpr std::size_t kSize = 1;
constexpr Field kEnabled{0, 1};
} // namespace alarmstate

// PCI information (legacy 1/11, 112 bytes): the PCI location.
namespace pciinfo {
constexpr std::size_t kSize = 112;
constexpr Field kBusNumber{0x00, 4};
constexpr Field kDeviceNumber{0x04, 1};
constexpr Field kFunctionNumber{0x05, 1};
} // namespace pciinfo

// Controller clock (0x01080101 / 0x01080102, 8 bytes).
namespace ctrltime {
constexpr std::size_t kSize = 8;
constexpr Field kYear{0x00, 2};
constexpr Field kMonth{0x02, 1};
constexpr Field kDay{0x03, 1};
constexpr Field kHour{0x04, 1};
constexpr Field kMinute{0x05, 1};
constexpr Field kSecond{0x06, 1};
} // namespace ctrltime

// Driver version (legacy 1/19, 112 bytes).
namespace driverversion {
constexpr std::size_t kSize = 112;
constexpr TextField kName{40, 20};
constexpr TextField kVersion{0x3C, 32};
} // namespace driverversion

// Library version (legacy 0/4): text.
namespace libversion {
constexpr std::size_t kSize = 15;
} // namespace libversion

} // namespace drovex
