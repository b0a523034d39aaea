#pragma once

// Controller information record (CtrlInfo, DCMD 0x01010000 / legacy 1/0):
// the named fields are in CtrlInfoFields.h; this header adds the repeated
// blocks and the short names that older code uses.

#include "controllerlib/RecordAccess.h"
#include "controllerlib/records/CtrlInfoFields.h"

#include <cstddef>

namespace drovex {
namespace ctrlinfo {

constexpr std::size_t kSize = 2384;

// Short names kept for existing readers and writers.
constexpr BitField kHostPcie = kHostInterfacePcie;
constexpr Field kHostPortCount = kHostInterfacePortCount;
constexpr Field kHostPortAddr0{0x28, 8};
constexpr Field kDeviceInterfaceBits{0x68, 1}; // the back-end interface flags
constexpr Field kDevicePortCount = kDeviceInterfacePortCount;
constexpr std::size_t kDevicePortAddr = 0x70; // 8 entries of 8 bytes
constexpr std::size_t kMaxDevicePorts = 8;

constexpr std::size_t kImageComponents = 0xB8; // 8 entries of kImageComponentSize
constexpr std::size_t kImageComponentSize = 72;
constexpr std::size_t kMaxImageComponents = 8;
constexpr TextField kImageComponentName{0, 8}; // relative to the entry
constexpr TextField kImageComponentVersion{8, 32};
constexpr TextField kImageComponentBuildDate{40, 16};
constexpr TextField kImageComponentBuildTime{56, 16};

constexpr Field kMaxLds = kMaxLDs;

constexpr BitField kHwEnergyPack = kHwPresentEnergyPack;
constexpr BitField kHwAlarm = kHwPresentAlarm;
constexpr BitField kHwNvram = kHwPresentNvram;
constexpr BitField kHwMemory = kHwPresentMemory;
constexpr BitField kHwFlash = kHwPresentFlash;
constexpr BitField kHwTempSensorRoc = kHwPresentTempSensorRoc;
constexpr BitField kHwTempSensorCtrl = kHwPresentTempSensorCtrl;
constexpr Field kHwPresent{0x5B0, 4};

constexpr Field kAdapterOperations{0x5E0, 4};
constexpr BitField kOpSpanningAllowed = kAdapterOperationsSpanningAllowed;
constexpr BitField kOpDedicatedHotSpares = kAdapterOperationsDedicatedHotSpares;
constexpr BitField kOpForeignConfigImport = kAdapterOperationsForeignConfigImport;
constexpr BitField kOpGlobalHotSpares = kAdapterOperationsGlobalHotSpares;
constexpr BitField kOpSupportSecurity = kAdapterOperationsSupportSecurity;
constexpr Field kLdOperations{0x5E4, 4};
constexpr Field kPdOperations{0x5EC, 4};
constexpr Field kPdMixSupport{0x5F0, 4};
constexpr Field kAdapterStatus{0x5F8, 2};
constexpr BitField kStatusLockKeyAssigned = kAdapterStatusLockKeyAssigned;
constexpr BitField kStatusCacheIsPinned = kAdapterStatusCacheIsPinned;

// A copy of the controller properties record (0x01020100) starts here.
constexpr std::size_t kCtrlProp = 0x600;
// kCtrlPropAlarmEnable (0x612) is patched in place by events 7 and 8.
constexpr Field kOnOffProperties{0x620, 4};
constexpr std::size_t kPerfTunerValues = 0x630; // 8 entries of 2 bytes
constexpr std::size_t kMaxPerfTuners = 8;

constexpr Field kAdapterOperations2{0x7A4, 4};
constexpr Field kTemperatureRoc = kTemperatureROC;
constexpr Field kClusterWord{0x7D0, 4};

// Both bits set: configuration reads and writes use the spanned form (mbox[0] = 2).
constexpr BitField kSpanningFlagA{0x7FC, 2, 0, 1};
constexpr BitField kSpanningFlagB{0x848, 4, 0, 1};
// Set when the SES association type of a multipath configuration may be chosen.
constexpr BitField kSesAssociationSelectable{0x7FC, 2, 5, 1};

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
constexpr BitField kSesAssociationByPort{0x24, 2, 2, 1};
constexpr Field kAbortCCOnError{0x1C, 1};
constexpr BitField kSsdSmartCopyback{0x20, 4, 5, 1};
constexpr BitField kEnableSpinDownUnconfigured{0x20, 4, 7, 1};
constexpr BitField kDisableSpinDownHotSpares{0x20, 4, 12, 1};
constexpr Field kSpinDownTime{0x26, 2}; // minutes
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
constexpr Field kYear{0x00, 2}; // the calendar year less kYearBase
constexpr unsigned kYearBase = 2000;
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
