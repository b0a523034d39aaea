#pragma once

// Every named field of the controller information record (CtrlInfo, 2,384
// bytes), in offset order: offset, width in bytes and, for flags and small
// fields inside a word, the bits. A name is the field's firmware name with
// its block in front (hwPresent.alarm -> kHwPresentAlarm). Repeated blocks
// (image components, backend port addresses, performance tuners) are in
// CtrlInfo.h with their entry layout.

#include "controllerlib/RecordAccess.h"

namespace drovex {
namespace ctrlinfo {

// clang-format off
constexpr Field kPciVendorId{0x00, 2}; // PCI vendor id
constexpr Field kPciDeviceId{0x02, 2}; // PCI device id
constexpr Field kPciSubVendorId{0x04, 2}; // PCI subsystem vendor id
constexpr Field kPciSubDeviceId{0x06, 2}; // PCI subsystem device id
constexpr Field kPciControllerId{0x08, 2}; // controller id within the PCI block
constexpr TextField kPciChipRevision{0x0A, 2}; // chip revision, two characters of text (not NUL-terminated when both are set)
constexpr BitField kHostInterfacePcix{0x20, 1, 0, 1}; // host interface is PCI-X
constexpr BitField kHostInterfacePcie{0x20, 1, 1, 1}; // host interface is PCI Express
constexpr BitField kHostInterfaceISCSI{0x20, 1, 2, 1}; // host interface is iSCSI
constexpr BitField kHostInterfaceSas3G{0x20, 1, 3, 1}; // host interface is 3 Gb/s SAS
constexpr BitField kHostInterfaceSriov{0x20, 1, 4, 1}; // host interface supports SR-IOV
constexpr Field kHostInterfaceMaxPciLinkSpeed{0x21, 1}; // maximum PCI link speed code
constexpr Field kHostInterfacePciLinkSpeed{0x22, 1}; // current PCI link speed code
constexpr Field kHostInterfacePortCount{0x27, 1}; // number of host ports
constexpr BitField kDeviceInterfaceSpi{0x68, 1, 0, 1}; // backend supports SPI
constexpr BitField kDeviceInterfaceSas3G{0x68, 1, 1, 1}; // backend supports 3 Gb/s SAS
constexpr BitField kDeviceInterfaceSata15G{0x68, 1, 2, 1}; // backend supports 1.5 Gb/s SATA
constexpr BitField kDeviceInterfaceSata3G{0x68, 1, 3, 1}; // backend supports 3 Gb/s SATA
constexpr BitField kDeviceInterfaceSas6G{0x68, 1, 4, 1}; // backend supports 6 Gb/s SAS
constexpr BitField kDeviceInterfaceSas12G{0x68, 1, 5, 1}; // backend supports 12 Gb/s SAS
constexpr BitField kDeviceInterfaceSata6G{0x68, 1, 6, 1}; // backend supports 6 Gb/s SATA
constexpr Field kDeviceInterfaceType{0x69, 1}; // backend interface type code
constexpr Field kDeviceInterfacePortCount{0x6F, 1}; // number of backend ports; bounds the backend SAS address list
constexpr Field kImageCheckWord{0xB0, 4}; // firmware image check word
constexpr Field kImageComponentCount{0xB4, 4}; // number of valid firmware image components (32-bit)
constexpr Field kMaxArms{0x53C, 1}; // maximum arms (drives) per span
constexpr Field kMaxSpans{0x53D, 1}; // maximum spans per virtual drive
constexpr Field kMaxArrays{0x53E, 1}; // maximum drive groups
constexpr Field kMaxLDs{0x53F, 1}; // maximum number of virtual drives the controller supports
constexpr TextField kProductName{0x540, 80}; // product name text
constexpr TextField kSerialNo{0x590, 32}; // controller serial number text
constexpr BitField kHwPresentEnergyPack{0x5B0, 4, 0, 1}; // energy pack (battery) present
constexpr BitField kHwPresentAlarm{0x5B0, 4, 1, 1}; // alarm present
constexpr BitField kHwPresentNvram{0x5B0, 4, 2, 1}; // NVRAM present
constexpr BitField kHwPresentUart{0x5B0, 4, 3, 1}; // UART present
constexpr BitField kHwPresentMemory{0x5B0, 4, 4, 1}; // controller memory present
constexpr BitField kHwPresentFlash{0x5B0, 4, 5, 1}; // flash present
constexpr BitField kHwPresentTpm{0x5B0, 4, 6, 1}; // TPM present
constexpr BitField kHwPresentExpander{0x5B0, 4, 7, 1}; // onboard expander present
constexpr BitField kHwPresentTempSensorRoc{0x5B0, 4, 10, 1}; // RAID-on-chip temperature sensor present
constexpr BitField kHwPresentTempSensorCtrl{0x5B0, 4, 11, 1}; // controller temperature sensor present
constexpr BitField kHwPresentSsmSupport{0x5B0, 4, 12, 1}; // SSM support present
constexpr BitField kHwPresentPowerMonitor{0x5B0, 4, 13, 1}; // a power monitor is present
constexpr Field kCurrentFwTime{0x5B4, 4}; // firmware time, seconds since 2000
constexpr Field kMaxConcurrentCmds{0x5B8, 2}; // maximum concurrent commands
constexpr Field kMaxSGECount{0x5BA, 2}; // maximum scatter-gather elements
constexpr Field kMaxRequestSize{0x5BC, 4}; // maximum request size
constexpr Field kLdPresentCount{0x5C0, 2}; // virtual drives present
constexpr Field kLdDegradedCount{0x5C2, 2}; // degraded virtual drives
constexpr Field kLdOfflineCount{0x5C4, 2}; // offline virtual drives
constexpr Field kPdPresentCount{0x5C6, 2}; // physical devices present
constexpr Field kPdDiskPresentCount{0x5C8, 2}; // disks present
constexpr Field kPdDiskPredFailureCount{0x5CA, 2}; // disks with predictive failure
constexpr Field kPdDiskFailedCount{0x5CC, 2}; // failed disks
constexpr Field kNvramSize{0x5CE, 2}; // NVRAM size
constexpr Field kMemorySize{0x5D0, 2}; // controller memory size
constexpr Field kFlashSize{0x5D2, 2}; // flash size
constexpr Field kMemCorrectableErrorCount{0x5D4, 2}; // correctable memory errors
constexpr Field kMemUncorrectableErrorCount{0x5D6, 2}; // uncorrectable memory errors
constexpr Field kClusterPermitted{0x5D8, 1}; // clustering permitted
constexpr Field kClusterActive{0x5D9, 1}; // clustering active
constexpr Field kMaxStripsPerIo{0x5DA, 2}; // maximum strips per I/O
constexpr Field kRaidLevelsSupported{0x5DC, 4}; // one bit per RAID level: 0-7 offered, 9 withholds RAID 00, 12 withholds SSD-cache RAID 0, 13-15 SSD-cache RAID 1, 5, 1E
constexpr BitField kRaidLevelsRaidLevel0{0x5DC, 4, 0, 1}; // RAID 0 offered
constexpr BitField kRaidLevelsRaidLevel1{0x5DC, 4, 1, 1}; // RAID 1 offered
constexpr BitField kRaidLevelsRaidLevel1E{0x5DC, 4, 3, 1}; // RAID 1E offered
constexpr BitField kAdapterOperationsRebuildRate{0x5E0, 4, 0, 1}; // adapter capability flag
constexpr BitField kAdapterOperationsCcRate{0x5E0, 4, 1, 1}; // adapter capability flag
constexpr BitField kAdapterOperationsBgiRate{0x5E0, 4, 2, 1}; // adapter capability flag
constexpr BitField kAdapterOperationsReconRate{0x5E0, 4, 3, 1}; // adapter capability flag
constexpr BitField kAdapterOperationsPatrolRate{0x5E0, 4, 4, 1}; // adapter capability flag
constexpr BitField kAdapterOperationsAlarmControl{0x5E0, 4, 5, 1}; // adapter capability flag
constexpr BitField kAdapterOperationsClusterSupported{0x5E0, 4, 6, 1}; // adapter capability flag
constexpr BitField kAdapterOperationsEnergyPack{0x5E0, 4, 7, 1}; // adapter capability flag
constexpr BitField kAdapterOperationsSpanningAllowed{0x5E0, 4, 8, 1}; // adapter capability flag
constexpr BitField kAdapterOperationsDedicatedHotSpares{0x5E0, 4, 9, 1}; // adapter capability flag
constexpr BitField kAdapterOperationsRevertibleHotSpare{0x5E0, 4, 10, 1}; // adapter capability flag
constexpr BitField kAdapterOperationsForeignConfigImport{0x5E0, 4, 11, 1}; // adapter capability flag
constexpr BitField kAdapterOperationsSelfDiagnostic{0x5E0, 4, 12, 1}; // adapter capability flag
constexpr BitField kAdapterOperationsAllowMixedRedundancyOnArray{0x5E0, 4, 13, 1}; // adapter capability flag
constexpr BitField kAdapterOperationsGlobalHotSpares{0x5E0, 4, 14, 1}; // adapter capability flag
constexpr BitField kAdapterOperationsDenySCSIPassthrough{0x5E0, 4, 15, 1}; // adapter capability flag
constexpr BitField kAdapterOperationsDenySMPPassthrough{0x5E0, 4, 16, 1}; // adapter capability flag
constexpr BitField kAdapterOperationsDenySTPPassthrough{0x5E0, 4, 17, 1}; // adapter capability flag
constexpr BitField kAdapterOperationsSupportMoreThan8Phys{0x5E0, 4, 18, 1}; // adapter capability flag
constexpr BitField kAdapterOperationsFwAndEventTimeInGMT{0x5E0, 4, 19, 1}; // adapter capability flag
constexpr BitField kAdapterOperationsSupportEnhForeignImport{0x5E0, 4, 20, 1}; // adapter capability flag
constexpr BitField kAdapterOperationsSupportEnclEnumeration{0x5E0, 4, 21, 1}; // adapter capability flag
constexpr BitField kAdapterOperationsSupportAllowedOps{0x5E0, 4, 22, 1}; // adapter capability flag
constexpr BitField kAdapterOperationsAbortConsistencyCheckOnError{0x5E0, 4, 23, 1}; // adapter capability flag
constexpr BitField kAdapterOperationsSupportMultipath{0x5E0, 4, 24, 1}; // adapter capability flag
constexpr BitField kAdapterOperationsSupportOddEveninRAID1E{0x5E0, 4, 25, 1}; // adapter capability flag
constexpr BitField kAdapterOperationsSupportSecurity{0x5E0, 4, 26, 1}; // adapter capability flag
constexpr BitField kAdapterOperationsSupportConfigPageModel{0x5E0, 4, 27, 1}; // adapter capability flag
constexpr BitField kAdapterOperationsSupportOCEwithNoDriveAddition{0x5E0, 4, 28, 1}; // adapter capability flag
constexpr BitField kAdapterOperationsSupportEKM{0x5E0, 4, 29, 1}; // adapter capability flag
constexpr BitField kAdapterOperationsSupportSnapshot{0x5E0, 4, 30, 1}; // adapter capability flag
constexpr BitField kLdOperationsReadPolicy{0x5E4, 4, 0, 1}; // virtual-drive capability flag
constexpr BitField kLdOperationsWritePolicy{0x5E4, 4, 1, 1}; // virtual-drive capability flag
constexpr BitField kLdOperationsIoPolicy{0x5E4, 4, 2, 1}; // virtual-drive capability flag
constexpr BitField kLdOperationsAccessPolicy{0x5E4, 4, 3, 1}; // virtual-drive capability flag
constexpr BitField kLdOperationsDiskCachePolicy{0x5E4, 4, 4, 1}; // virtual-drive capability flag
constexpr BitField kLdOperationsReconstruction{0x5E4, 4, 5, 1}; // virtual-drive capability flag
constexpr BitField kLdOperationsDenyLocate{0x5E4, 4, 6, 1}; // virtual-drive capability flag
constexpr BitField kLdOperationsDenyCC{0x5E4, 4, 7, 1}; // virtual-drive capability flag
constexpr BitField kLdOperationsAllowCtrlEncryption{0x5E4, 4, 8, 1}; // virtual-drive capability flag
constexpr BitField kLdOperationsLdbbm{0x5E4, 4, 9, 1}; // virtual-drive capability flag
constexpr BitField kLdOperationsSupportRillway{0x5E4, 4, 10, 1}; // virtual-drive capability flag
constexpr BitField kLdOperationsPerformanceMetrics{0x5E4, 4, 11, 1}; // virtual-drive capability flag
constexpr BitField kLdOperationsSupportPowerSavings{0x5E4, 4, 12, 1}; // virtual-drive capability flag
constexpr BitField kLdOperationsSupportPSMaxWithCache{0x5E4, 4, 13, 1}; // virtual-drive capability flag
constexpr BitField kLdOperationsSupportBreakMirror{0x5E4, 4, 14, 1}; // virtual-drive capability flag
constexpr BitField kLdOperationsSupportSSCWriteBack{0x5E4, 4, 15, 1}; // virtual-drive capability flag
constexpr BitField kLdOperationsSupportSSCAssociation{0x5E4, 4, 16, 1}; // virtual-drive capability flag
constexpr BitField kLdOperationsSupportSSCBoost{0x5E4, 4, 17, 1}; // virtual-drive capability flag
constexpr BitField kLdOperationsSupportRillwayWB{0x5E4, 4, 18, 1}; // virtual-drive capability flag
constexpr BitField kLdOperationsSupportHideVD{0x5E4, 4, 21, 1}; // controller supports hiding virtual drives
constexpr BitField kFeatureFlagsHvnLine{0x5E4, 4, 18, 1}; // the same bit: a controller of the HVN line
constexpr Field kStripeSizeOperationsMin{0x5E8, 1}; // smallest supported stripe size code
constexpr Field kStripeSizeOperationsMax{0x5E9, 1}; // largest supported stripe size code
constexpr BitField kPdOperationsForceOnline{0x5EC, 4, 0, 1}; // physical-drive capability flag
constexpr BitField kPdOperationsForceOffline{0x5EC, 4, 1, 1}; // physical-drive capability flag
constexpr BitField kPdOperationsForceRebuild{0x5EC, 4, 2, 1}; // physical-drive capability flag
constexpr BitField kPdOperationsDenyForceFailed{0x5EC, 4, 3, 1}; // physical-drive capability flag
constexpr BitField kPdOperationsDenyForceGoodBad{0x5EC, 4, 4, 1}; // physical-drive capability flag
constexpr BitField kPdOperationsDenyMissingReplace{0x5EC, 4, 5, 1}; // physical-drive capability flag
constexpr BitField kPdOperationsDenyClear{0x5EC, 4, 6, 1}; // physical-drive capability flag
constexpr BitField kPdOperationsDenyLocate{0x5EC, 4, 7, 1}; // physical-drive capability flag
constexpr BitField kPdOperationsSupportPowerState{0x5EC, 4, 8, 1}; // physical-drive capability flag
constexpr BitField kPdOperationsSetPowerStateForCfg{0x5EC, 4, 9, 1}; // physical-drive capability flag
constexpr BitField kPdOperationsSupportT10PowerState{0x5EC, 4, 10, 1}; // physical-drive capability flag
constexpr BitField kPdOperationsSupportTemperature{0x5EC, 4, 11, 1}; // physical-drive capability flag
constexpr BitField kPdOperationsSupportNCQ{0x5EC, 4, 14, 1}; // physical-drive capability flag
constexpr BitField kPdMixSupportCtrlSupportsSAS{0x5F0, 4, 0, 1}; // drive-mix rule flag
constexpr BitField kPdMixSupportCtrlSupportsSATA{0x5F0, 4, 1, 1}; // drive-mix rule flag
constexpr BitField kPdMixSupportAllowMixInEnclosure{0x5F0, 4, 2, 1}; // drive-mix rule flag
constexpr BitField kPdMixSupportAllowMixInLD{0x5F0, 4, 3, 1}; // drive-mix rule flag
constexpr BitField kPdMixSupportAllowSataInCluster{0x5F0, 4, 4, 1}; // drive-mix rule flag
constexpr BitField kPdMixSupportAllowSSDMixInLD{0x5F0, 4, 5, 1}; // drive-mix rule flag
constexpr BitField kPdMixSupportAllowMixSSDHDDInLD{0x5F0, 4, 6, 1}; // drive-mix rule flag
constexpr BitField kPdMixSupportAllowMixSSMandSFMinLD{0x5F0, 4, 7, 1}; // drive-mix rule flag
constexpr Field kEccBucketCount{0x5F4, 2}; // ECC bucket count
constexpr BitField kAdapterStatusSupportPdFwDownload{0x5F8, 2, 0, 1}; // adapter status flag
constexpr BitField kAdapterStatusLockKeyAssigned{0x5F8, 2, 1, 1}; // adapter status flag
constexpr BitField kAdapterStatusLockKeyFailed{0x5F8, 2, 2, 1}; // adapter status flag
constexpr BitField kAdapterStatusLockKeyNotBackedup{0x5F8, 2, 3, 1}; // adapter status flag
constexpr BitField kAdapterStatusBiosNotDetected{0x5F8, 2, 4, 1}; // adapter status flag
constexpr BitField kAdapterStatusCacheIsPinned{0x5F8, 2, 5, 1}; // adapter status flag
constexpr BitField kAdapterStatusLockKeyRebootRequired{0x5F8, 2, 6, 1}; // adapter status flag
constexpr BitField kAdapterStatusRollbackInProgress{0x5F8, 2, 7, 1}; // adapter status flag
constexpr BitField kAdapterStatusSSCPolicyWB{0x5F8, 2, 9, 1}; // adapter status flag
constexpr BitField kAdapterStatusSafeModeBoot{0x5F8, 2, 10, 1}; // adapter status flag
constexpr BitField kAdapterStatusMaintenanceMode{0x5F8, 2, 11, 2}; // two-bit maintenance-mode field; not 0 = the controller is in maintenance mode
constexpr Field kBkAPIVersion{0x5FA, 2}; // firmware interface version
constexpr Field kBkAPIFwdCompatibility{0x5FC, 2}; // firmware interface forward compatibility
constexpr Field kBkAPIBkwdCompatibility{0x5FE, 2}; // firmware interface backward compatibility
constexpr Field kCtrlPropSequenceNumber{0x600, 2}; // controller property
constexpr Field kCtrlPropPredFailPollInterval{0x602, 2}; // controller property
constexpr Field kCtrlPropIntThrottleCount{0x604, 2}; // controller property
constexpr Field kCtrlPropIntThrottleTimeUs{0x606, 2}; // controller property
constexpr Field kCtrlPropRebuildRate{0x608, 1}; // controller property
constexpr Field kCtrlPropPatrolReadRate{0x609, 1}; // controller property
constexpr Field kCtrlPropBgiRate{0x60A, 1}; // controller property
constexpr Field kCtrlPropCcRate{0x60B, 1}; // controller property
constexpr Field kCtrlPropReconRate{0x60C, 1}; // controller property
constexpr Field kCtrlPropCacheFlushInterval{0x60D, 1}; // controller property
constexpr Field kCtrlPropSpinupDriveCount{0x60E, 1}; // controller property
constexpr Field kCtrlPropSpinupDelay{0x60F, 1}; // controller property
constexpr Field kCtrlPropClusterEnable{0x610, 1}; // controller property
constexpr Field kCtrlPropCoercionMode{0x611, 1}; // controller property
constexpr Field kCtrlPropAlarmEnable{0x612, 1}; // controller property
constexpr Field kCtrlPropDisableAutoRebuild{0x613, 1}; // controller property
constexpr Field kCtrlPropDisableEnergyPackWarning{0x614, 1}; // controller property
constexpr Field kCtrlPropEccBucketSize{0x615, 1}; // controller property
constexpr Field kCtrlPropEccBucketLeakRate{0x616, 2}; // controller property
constexpr Field kCtrlPropRestoreHotSpareOnInsertion{0x618, 1}; // controller property
constexpr Field kCtrlPropExposeEnclosureDevices{0x619, 1}; // controller property
constexpr Field kCtrlPropMaintainPdFailHistory{0x61A, 1}; // controller property
constexpr Field kCtrlPropDisallowHostRequestReordering{0x61B, 1}; // controller property
constexpr Field kCtrlPropAbortCCOnError{0x61C, 1}; // controller property
constexpr Field kCtrlPropLoadBalanceMode{0x61D, 1}; // controller property
constexpr Field kCtrlPropDisableAutoDetectBackplane{0x61E, 1}; // controller property
constexpr Field kCtrlPropSnapVDSpace{0x61F, 1}; // controller property
constexpr BitField kCtrlPropOnOffPropertiesCopyBackDisabled{0x620, 4, 0, 1}; // on/off controller property
constexpr BitField kCtrlPropOnOffPropertiesSMARTerEnabled{0x620, 4, 1, 1}; // on/off controller property
constexpr BitField kCtrlPropOnOffPropertiesPrCorrectUnconfiguredAreas{0x620, 4, 2, 1}; // on/off controller property
constexpr BitField kCtrlPropOnOffPropertiesUseFdeOnly{0x620, 4, 3, 1}; // on/off controller property
constexpr BitField kCtrlPropOnOffPropertiesDisableNCQ{0x620, 4, 4, 1}; // on/off controller property
constexpr BitField kCtrlPropOnOffPropertiesSSDSMARTerEnabled{0x620, 4, 5, 1}; // on/off controller property
constexpr BitField kCtrlPropOnOffPropertiesSSDPatrolReadEnabled{0x620, 4, 6, 1}; // on/off controller property
constexpr BitField kCtrlPropOnOffPropertiesEnableSpinDownUnconfigured{0x620, 4, 7, 1}; // on/off controller property
constexpr BitField kCtrlPropOnOffPropertiesAutoEnhancedImport{0x620, 4, 8, 1}; // on/off controller property
constexpr BitField kCtrlPropOnOffPropertiesEnableSecretKeyControl{0x620, 4, 9, 1}; // on/off controller property
constexpr BitField kCtrlPropOnOffPropertiesDisableOnlineCtrlReset{0x620, 4, 10, 1}; // on/off controller property
constexpr BitField kCtrlPropOnOffPropertiesAllowBootWithPinnedCache{0x620, 4, 11, 1}; // on/off controller property
constexpr BitField kCtrlPropOnOffPropertiesDisableSpinDownHS{0x620, 4, 12, 1}; // on/off controller property
constexpr BitField kCtrlPropOnOffPropertiesEnableJBOD{0x620, 4, 13, 1}; // on/off controller property
constexpr BitField kCtrlPropOnOffPropertiesDisableCacheBypass{0x620, 4, 14, 1}; // on/off controller property
constexpr BitField kCtrlPropOnOffPropertiesUseDiskActivityForLocate{0x620, 4, 15, 1}; // on/off controller property
constexpr BitField kCtrlPropOnOffPropertiesEnablePI{0x620, 4, 16, 1}; // on/off controller property
constexpr BitField kCtrlPropOnOffPropertiesPreventPIImport{0x620, 4, 17, 1}; // on/off controller property
constexpr BitField kCtrlPropOnOffPropertiesUseGlobalSparesForEmergency{0x620, 4, 18, 1}; // on/off controller property
constexpr BitField kCtrlPropOnOffPropertiesUseUnconfigureForEmergency{0x620, 4, 19, 1}; // on/off controller property
constexpr BitField kCtrlPropOnOffPropertiesUseEmergencySparesOnSMARTError{0x620, 4, 20, 1}; // on/off controller property
constexpr BitField kCtrlPropOnOffPropertiesForceSGPIOForQuadOnly{0x620, 4, 21, 1}; // on/off controller property
constexpr BitField kCtrlPropOnOffPropertiesEnableConfigAutoBalance{0x620, 4, 22, 1}; // on/off controller property
constexpr BitField kCtrlPropOnOffPropertiesLimitMaxRateSATA3G{0x620, 4, 29, 1}; // limit the maximum link rate of SATA drives to 3 Gb/s
constexpr Field kCtrlPropAutoSnapVDSpace{0x624, 1}; // snapshot space property byte
constexpr Field kCtrlPropSpinDownTime{0x626, 2}; // drive spin-down time
constexpr Field kCtrlPropDefaultLdPSPolicy{0x628, 1}; // default virtual-drive power-save policy
constexpr Field kCtrlPropDisableLdPSInterval{0x629, 1}; // virtual-drive power-save disable interval
constexpr Field kCtrlPropDisableLdPSTime{0x62A, 2}; // virtual-drive power-save disable time
constexpr Field kCtrlPropSpinupEnclDriveCount{0x62C, 1}; // drives spun up at once per enclosure
constexpr Field kCtrlPropSpinupEnclDelay{0x62D, 1}; // enclosure spin-up delay
constexpr BitField kCtrlPropPerfTunersMode{0x62F, 1, 0, 2}; // performance tuning mode (2 bits)
constexpr TextField kPackageVersion{0x640, 96}; // firmware package version text
constexpr BitField kRaid0Min{0x760, 2, 0, 4}; // fewest drives for RAID level 0 (4 bits of a 16-bit)
constexpr BitField kRaid0Max{0x760, 2, 4, 12}; // most drives for RAID level 0 (12 bits of the same 16-bit)
constexpr BitField kRaid1Min{0x762, 2, 0, 4}; // fewest drives for RAID level 1 (4 bits of a 16-bit)
constexpr BitField kRaid1Max{0x762, 2, 4, 12}; // most drives for RAID level 1 (12 bits of the same 16-bit)
constexpr BitField kRaid5Min{0x764, 2, 0, 4}; // fewest drives for RAID level 5 (4 bits of a 16-bit)
constexpr BitField kRaid5Max{0x764, 2, 4, 12}; // most drives for RAID level 5 (12 bits of the same 16-bit)
constexpr BitField kRaid1EMin{0x766, 2, 0, 4}; // fewest drives for RAID level 1E (4 bits of a 16-bit)
constexpr BitField kRaid1EMax{0x766, 2, 4, 12}; // most drives for RAID level 1E (12 bits of the same 16-bit)
constexpr BitField kRaid6Min{0x768, 2, 0, 4}; // fewest drives for RAID level 6 (4 bits of a 16-bit)
constexpr BitField kRaid6Max{0x768, 2, 4, 12}; // most drives for RAID level 6 (12 bits of the same 16-bit)
constexpr BitField kRaid10Min{0x76A, 2, 0, 4}; // fewest drives for RAID level 10 (4 bits of a 16-bit)
constexpr BitField kRaid10Max{0x76A, 2, 4, 12}; // most drives for RAID level 10 (12 bits of the same 16-bit)
constexpr BitField kRaid50Min{0x76C, 2, 0, 4}; // fewest drives for RAID level 50 (4 bits of a 16-bit)
constexpr BitField kRaid50Max{0x76C, 2, 4, 12}; // most drives for RAID level 50 (12 bits of the same 16-bit)
constexpr BitField kRaid60Min{0x76E, 2, 0, 4}; // fewest drives for RAID level 60 (4 bits of a 16-bit)
constexpr BitField kRaid60Max{0x76E, 2, 4, 12}; // most drives for RAID level 60 (12 bits of the same 16-bit)
constexpr BitField kRaid1ERLQ0Min{0x770, 2, 0, 4}; // fewest drives for RAID level 1E_RLQ0 (4 bits of a 16-bit)
constexpr BitField kRaid1ERLQ0Max{0x770, 2, 4, 12}; // most drives for RAID level 1E_RLQ0 (12 bits of the same 16-bit)
constexpr BitField kRaid1E0RLQ0Min{0x772, 2, 0, 4}; // fewest drives for RAID level 1E0_RLQ0 (4 bits of a 16-bit)
constexpr BitField kRaid1E0RLQ0Max{0x772, 2, 4, 12}; // most drives for RAID level 1E0_RLQ0 (12 bits of the same 16-bit)
constexpr Field kMaxPds{0x780, 2}; // controller limit or size
constexpr Field kMaxDedHSPs{0x782, 2}; // controller limit or size
constexpr Field kMaxGlobalHSPs{0x784, 2}; // controller limit or size
constexpr Field kDdfSize{0x786, 2}; // controller limit or size
constexpr Field kMaxLdsPerArray{0x788, 1}; // controller limit or size
constexpr Field kPartitionsInDDF{0x789, 1}; // controller limit or size
constexpr Field kLockKeyBinding{0x78A, 1}; // controller limit or size
constexpr Field kMaxPITsPerLd{0x78B, 1}; // controller limit or size
constexpr Field kMaxTargetId{0x78D, 1}; // controller limit or size
constexpr Field kMaxBvlVdSize{0x78E, 2}; // controller limit or size
constexpr Field kMaxConfigurableSSCSize{0x790, 2}; // controller limit or size
constexpr Field kCurrentSSCsize{0x792, 2}; // controller limit or size
constexpr Field kCachedCount{0x792, 2}; // drives cached by an SSD cache (the same word as kCurrentSSCsize)
constexpr TextField kExpanderFwVersion{0x794, 12}; // onboard expander firmware version text
constexpr Field kCacheMemorySize{0x7A2, 2}; // controller limit or size
constexpr BitField kAdapterOperations2SupportPIcontroller{0x7A4, 4, 0, 1}; // adapter capability flag (second word)
constexpr BitField kAdapterOperations2SupportLdPIType1{0x7A4, 4, 1, 1}; // adapter capability flag (second word)
constexpr BitField kAdapterOperations2SupportLdPIType2{0x7A4, 4, 2, 1}; // adapter capability flag (second word)
constexpr BitField kAdapterOperations2SupportLdPIType3{0x7A4, 4, 3, 1}; // adapter capability flag (second word)
constexpr BitField kAdapterOperations2SupportLdBBMInfo{0x7A4, 4, 4, 1}; // adapter capability flag (second word)
constexpr BitField kAdapterOperations2SupportShieldState{0x7A4, 4, 5, 1}; // adapter capability flag (second word)
constexpr BitField kAdapterOperations2BlockSSDWriteCacheChange{0x7A4, 4, 6, 1}; // adapter capability flag (second word)
constexpr BitField kAdapterOperations2SupportSuspendResumeBGops{0x7A4, 4, 7, 1}; // adapter capability flag (second word)
constexpr BitField kAdapterOperations2SupportEmergencySpares{0x7A4, 4, 8, 1}; // adapter capability flag (second word)
constexpr BitField kAdapterOperations2SupportSetLinkSpeed{0x7A4, 4, 9, 1}; // adapter capability flag (second word)
constexpr BitField kAdapterOperations2SupportJBOD{0x7A4, 4, 11, 1}; // adapter capability flag (second word)
constexpr BitField kAdapterOperations2SupportPerfTuning{0x7A4, 4, 13, 1}; // adapter capability flag (second word)
constexpr BitField kAdapterOperations2SupportSSDPatrolRead{0x7A4, 4, 14, 1}; // adapter capability flag (second word)
constexpr BitField kAdapterOperations2RealTimeScheduler{0x7A4, 4, 15, 1}; // adapter capability flag (second word)
constexpr BitField kAdapterOperations2SupportResetNow{0x7A4, 4, 16, 1}; // adapter capability flag (second word)
constexpr BitField kAdapterOperations2SupportEmulatedDrives{0x7A4, 4, 17, 1}; // adapter capability flag (second word)
constexpr BitField kAdapterOperations2HeadlessMode{0x7A4, 4, 18, 1}; // adapter capability flag (second word)
constexpr BitField kAdapterOperations2DedicatedHotSparesLimited{0x7A4, 4, 19, 1}; // adapter capability flag (second word)
constexpr BitField kAdapterOperations2SupportUnevenSpans{0x7A4, 4, 20, 1}; // adapter capability flag (second word)
constexpr BitField kAdapterOperations2SupportPointInTimeProgress{0x7A4, 4, 21, 1}; // adapter capability flag (second word)
constexpr BitField kAdapterOperations2SupportDataLDonSSCArray{0x7A4, 4, 22, 1}; // adapter capability flag (second word)
constexpr BitField kAdapterOperations2Mpio{0x7A4, 4, 23, 1}; // adapter capability flag (second word)
constexpr BitField kAdapterOperations2SupportConfigAutoBalance{0x7A4, 4, 24, 1}; // adapter capability flag (second word)
constexpr BitField kAdapterOperations2ActivePassive{0x7A4, 4, 25, 2}; // active/passive mode (2 bits)
constexpr BitField kAdapterOperations2SupportExtEnclDrvCount{0x7A4, 4, 28, 1}; // controller supports the extended enclosure list
constexpr Field kMaxDAPdCountSpinup60{0x7C8, 1}; // drives spun up per 60 s
constexpr Field kTemperatureROC{0x7C9, 1}; // RAID-on-chip temperature
constexpr Field kTemperatureCtrl{0x7CA, 1}; // controller temperature
constexpr Field kMaxConfigurablePds{0x7CC, 2}; // most configurable physical drives
constexpr Field kMaxTransportableLds{0x7CE, 1}; // most transportable (transport-ready) virtual drives (8-bit); non-zero means the controller supports transport-ready drive groups
constexpr BitField kClusterIsPeerPresent{0x7D0, 4, 0, 1}; // set when the peer controller is present
constexpr BitField kClusterIsPeerCompatible{0x7D0, 4, 1, 1}; // set when the peer controller is incompatible (named after the JSON key; the bit is not negated in the diagnostic document)
constexpr BitField kClusterIsHWCompatible{0x7D0, 4, 2, 1}; // set when the peer hardware is incompatible (named after the JSON key; the bit is not negated in the diagnostic document)
constexpr BitField kClusterFwVersionMismatch{0x7D0, 4, 3, 1}; // set when the firmware versions of the peers differ
constexpr BitField kClusterCtrlPropIncompatible{0x7D0, 4, 4, 1}; // set when the controller properties of the peers are incompatible
constexpr BitField kClusterSecurityKeyMismatch{0x7D0, 4, 8, 1}; // set when the peer security key does not match
constexpr TextField kClusterId{0x7D4, 16}; // cluster identifier, 16 bytes
constexpr Field kIovMaxVFsSupported{0x7E4, 1}; // most SR-IOV virtual functions
constexpr Field kIovNumVFsEnabled{0x7E5, 1}; // enabled virtual functions
constexpr Field kIovRequestorId{0x7E6, 1}; // SR-IOV requestor id
constexpr BitField kAdapterOperations3SupportPersonalityChange{0x7E8, 4, 0, 2}; // 2-bit personality-change support: 0 none, 1 full, 2 read-only
constexpr BitField kAdapterOperations3SupportMoreThan16Phys{0x7E8, 4, 26, 1}; // a drive's port numbers are its portNumber[0] and portNumber[1]
constexpr BitField kAdapterOperations3SupportExtendedSchedules{0x7E8, 4, 5, 1}; // the controller serves the extended patrol-read and consistency-check schedule records (command-table slots 33 and 41)
constexpr BitField kAdapterOperations3RemovalNeedsPrepareBit{0x7E8, 4, 12, 1}; // preparing a drive for removal also needs its allowedOps.prepareForRemoval
constexpr BitField kAdapterOperations5SupportProfileChange{0x848, 4, 1, 2}; // 2-bit profile-change support
constexpr BitField kAdapterOperations5SupportPCIeLanes{0x848, 4, 4, 1}; // the controller reports PCIe lane connections (command-table slot 184)
// clang-format on

} // namespace ctrlinfo
} // namespace drovex
