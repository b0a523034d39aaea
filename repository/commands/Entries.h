/*
 * Declares the functions behind the command table as free functions in one namespace, so that the
 * table and the defining files agree on names and types. The drive, enclosure and energy-pack
 * reads and commands hand their arguments to shared helpers, which check the target and choose
 * between cache, pass-through and library. Fixed-size reads fill a buffer that the caller provides
 * through a void*, while list reads return a list through a void** that goes back to its free
 * function. A definition whose parameters differ from the declaration here compiles as an
 * overload, and the declared function is then missing at link time.
 */
#pragma once

// The entries of the command table, by the file that holds them. Their
// signatures are those of _COMMAND_HELPER_INFO (controllerlib/CommandHelperInfo.h).

#include "controllerlib/CommandHelperInfo.h"

#include <cstdint>

namespace repository::commands {

// ControllerEntries.cpp: controller information, alarm, manufacturing data, firmware
int getControllerInfo(std::uint32_t ctrlIndex, void* ctrlInfo, const char* serverId, const char* token);
// No length goes with the buffer, so the caller has to reserve the full record. Passing the
// address of a pointer by mistake still compiles, because a void** converts to void*.
int getControllerProp(std::uint32_t ctrlIndex, void* properties, const char* serverId, const char* token);
// Takes a record and a separate 16-bit value; a larger number loses its upper bits at the call,
// 65537 arriving as 1.
int modifyControllerProp(std::uint32_t ctrlIndex, void* properties, std::uint16_t value, const char* serverId,
                         const char* token);
int getControllerTime(std::uint32_t ctrlIndex, void* time, const char* serverId, const char* token);
// The record is passed without const, so the signature does not promise that it comes back
// unchanged.
int setControllerTime(std::uint32_t ctrlIndex, void* time, const char* serverId, const char* token);
int testAlarm(std::uint32_t ctrlIndex, const char* serverId, const char* token);
int silenceAlarm(std::uint32_t ctrlIndex, const char* serverId, const char* token);
int enableAlarm(std::uint32_t ctrlIndex, const char* serverId, const char* token);
int disableAlarm(std::uint32_t ctrlIndex, const char* serverId, const char* token);
int getAlarmState(std::uint32_t ctrlIndex, void* state, const char* serverId, const char* token);
int getPCIInfo(std::uint32_t ctrlIndex, void* pciInfo, const char* serverId, const char* token);
int getControllerPCIOEMInfo(std::uint32_t ctrlIndex, void* oemInfo, const char* serverId, const char* token);
int getControllerBIOSData(std::uint32_t ctrlIndex, void* biosData, const char* serverId, const char* token);
int getMfcDefaults(std::uint32_t ctrlIndex, void* mfcDefaults, const char* serverId, const char* token);
int getMfcMfg2(std::uint32_t ctrlIndex, void* mfcMfg2, const char* serverId, const char* token);
// The selector makes this signature differ from getMfcDefaults and getMfcMfg2, so the functions
// cannot share one pointer type.
int getControllerMFCMFG(std::uint32_t ctrlIndex, void* mfcMfg, std::uint8_t selector, const char* serverId,
                        const char* token);
// imageSize is the only statement of how many bytes image holds, so the two have to be changed
// together. mode and flag are both 8 bits wide, and the compiler does not notice when they are
// swapped.
int flashFirmware(std::uint32_t ctrlIndex, const void* image, std::uint32_t imageSize, std::uint8_t mode,
                  std::uint8_t flag, const char* serverId, const char* token);
// Has the same signature as flashFirmware; exchanging the two in the table would compile without
// complaint.
int flashFirmwareUsingDCMD(std::uint32_t ctrlIndex, const void* image, std::uint32_t imageSize,
                           std::uint8_t mode, std::uint8_t flag, const char* serverId, const char* token);
int resetController(std::uint32_t ctrlIndex, const char* serverId, const char* token);

// SecurityProfileEntries.cpp: drive-security key, personality, profiles, cache, TTY log
int getControllerPersonalityInfo(std::uint32_t ctrlIndex, void* personality, const char* serverId,
                                 const char* token);
int getControllerLockKey(std::uint32_t ctrlIndex, void* keyId, const char* serverId, const char* token);
// mode and value have the same type, so their order is the caller's responsibility.
int enablePerfInfo(std::uint32_t ctrlIndex, std::uint16_t mode, std::uint16_t value, const char* serverId,
                   const char* token);
// The flag comes before the drive id. Swapped arguments still compile, and an id above 255 would
// then be cut to 8 bits.
int getKeyIDForDevice(std::uint32_t ctrlIndex, std::uint8_t flag, std::uint16_t deviceId, void* keyId,
                      const char* serverId, const char* token);
int getControllerSuggestedScurityKey(std::uint32_t ctrlIndex, void* key, const char* serverId,
                                     const char* token);
// Four 8-bit arguments in a row follow the record, so a mix-up among them is not caught by the
// compiler.
int createKeyController(std::uint32_t ctrlIndex, void* keyRecord, std::uint8_t value, std::uint8_t flagA,
                        std::uint8_t flagB, std::uint8_t flagC, const char* serverId, const char* token);
int changeKeyController(std::uint32_t ctrlIndex, void* keyRecord, const char* serverId, const char* token);
int authenticateKeyController(std::uint32_t ctrlIndex, void* keyRecord, const char* serverId,
                              const char* token);
int deleteKeyController(std::uint32_t ctrlIndex, const char* serverId, const char* token);
int getPinnedCacheList(std::uint32_t ctrlIndex, void* pinnedList, const char* serverId, const char* token);
int discardPinnedCache(std::uint32_t ctrlIndex, std::uint8_t targetId, const char* serverId,
                       const char* token);
// flag and mode come after the token here. Putting an integer variable before the server id does
// not compile, but a literal 0 does, because it converts to a null pointer.
int getControllerAutoConfig(std::uint32_t ctrlIndex, void* autoConfig, const char* serverId,
                            const char* token, std::uint32_t flag, std::uint16_t mode);
int setControllerPersonalityInfo(std::uint32_t ctrlIndex, std::uint16_t personality, const char* serverId,
                                 const char* token);
// Expects the address of a pointer. A plain void* does not convert to void**, so a forgotten & is
// a compile error.
int getControllerProfileInfo(std::uint32_t ctrlIndex, void** profileList, const char* serverId,
                             const char* token);
int setControllerBehaviorMode(std::uint32_t ctrlIndex, void* behaviorMode, const char* serverId,
                              const char* token);
int getControllerPersonalityModeSupportedParams(std::uint32_t ctrlIndex, void* params, const char* serverId,
                                                const char* token, std::uint16_t mode);
// The two values follow the token and have the same type; their order has to be checked by eye.
int setControllerProfileInfo(std::uint32_t ctrlIndex, const char* serverId, const char* token,
                             std::uint16_t valueA, std::uint16_t valueB);
int getCacheDetails(std::uint32_t ctrlIndex, void** cacheDetails, const char* serverId, const char* token);
// length is 16 bits and offset 32, so one call cannot ask for more than 65535. When the two are
// swapped, an offset of 65536 arrives as a length of 0.
int readTTYLogInfo(std::uint32_t ctrlIndex, std::uint16_t length, std::uint32_t offset, void* ttyLog,
                   const char* serverId, const char* token);
int clearTTYLogInfo(std::uint32_t ctrlIndex, const char* serverId, const char* token);

// PhyPatrolReadEntries.cpp: PHYs, connectors, lanes, patrol read, consistency-check schedule
int getSASConnectors(std::uint32_t ctrlIndex, void* connectors, const char* serverId, const char* token);
int getSasPhyList(std::uint32_t ctrlIndex, void* phyList, const char* serverId, const char* token);
int getSasConfigMuxModeList(std::uint32_t ctrlIndex, void* muxModes, const char* serverId, const char* token);
int getControllerPhyConnectionsInfo(std::uint32_t ctrlIndex, void* phyList, const char* serverId,
                                    const char* token);
// Takes the same parameter types as setLaneSpeed, so the compiler cannot tell the two apart in the
// table.
int setControllerPhyLinkSpeed(std::uint32_t ctrlIndex, std::uint8_t valueA, std::uint8_t valueB,
                              const char* serverId, const char* token);
int getPatrolReadProperties(std::uint32_t ctrlIndex, void* properties, const char* serverId,
                            const char* token);
int getPatrolReadPropertiesEXT(std::uint32_t ctrlIndex, void* properties, const char* serverId,
                               const char* token);
int getPatrolReadStatus(std::uint32_t ctrlIndex, void* status, const char* serverId, const char* token);
int getControllerPatrolReadStatusInfo(std::uint32_t ctrlIndex, void* status, const char* serverId,
                                      const char* token);
// The EXT variant has the same signature, and void* hides which record is meant. The caller has to
// pass the record that belongs to the variant it calls.
int setPatrolReadProperties(std::uint32_t ctrlIndex, void* properties, const char* serverId,
                            const char* token);
int setPatrolReadPropertiesEXT(std::uint32_t ctrlIndex, void* properties, const char* serverId,
                               const char* token);
int startPatrolReadOperation(std::uint32_t ctrlIndex, const char* serverId, const char* token);
int stopPatrolReadOperation(std::uint32_t ctrlIndex, const char* serverId, const char* token);
int getCCScheduleProperties(std::uint32_t ctrlIndex, void* properties, const char* serverId,
                            const char* token);
int getCCSchedulePropertiesEXT(std::uint32_t ctrlIndex, void* properties, const char* serverId,
                               const char* token);
int setCCScheduleProperties(std::uint32_t ctrlIndex, void* properties, const char* serverId,
                            const char* token);
int setCCSchedulePropertiesEXT(std::uint32_t ctrlIndex, void* properties, const char* serverId,
                               const char* token);
int getCCScheduleStatus(std::uint32_t ctrlIndex, void* status, const char* serverId, const char* token);
int suspendPatrolReadOperation(std::uint32_t ctrlIndex, const char* serverId, const char* token);
int resumePatrolReadOperation(std::uint32_t ctrlIndex, const char* serverId, const char* token);
int getLaneConnections(std::uint32_t ctrlIndex, void* lanes, const char* serverId, const char* token);
int getLinkConfig(std::uint32_t ctrlIndex, void* linkConfig, const char* serverId, const char* token);
int setLaneSpeed(std::uint32_t ctrlIndex, std::uint8_t valueA, std::uint8_t valueB, const char* serverId,
                 const char* token);

// DriveReadEntries.cpp: physical-drive list and reads
int getPhysicalDevicesList(std::uint32_t ctrlIndex, void** pdList, const char* serverId, const char* token);
// Takes the list pointer itself, not its address. Because void** converts to void*, passing the
// address would compile as well.
int freePhysicalDevicesList(void* pdList);
// The drive is checked before the read, and the buffer has to hold drovex::pdinfo::kSize bytes.
int getPhysicalDeviceInfo(std::uint32_t ctrlIndex, std::uint16_t deviceId, void* pdInfo, const char* serverId,
                          const char* token);
int getPhysicalDeviceProgress(std::uint32_t ctrlIndex, std::uint16_t deviceId, void* progress,
                              const char* serverId, const char* token);
// Read with a SCSI command through the cache. A null buffer gives kStatusInvalidParameter, but
// only after the controller and drive have passed their check.
int getPhysicalDeviceSerialNumber(std::uint32_t ctrlIndex, std::uint16_t deviceId, void* serial,
                                  const char* serverId, const char* token);
int getPhysicalDeviceTemperature(std::uint32_t ctrlIndex, std::uint16_t deviceId, void* temperature,
                                 const char* serverId, const char* token);
int getPdSMARTInfo(std::uint32_t ctrlIndex, std::uint16_t deviceId, void* smart, const char* serverId,
                   const char* token);
// The three unused numbers exist for the signature alone; whatever is passed, the answer is that
// of validatePDId, as in checkPhysicalDeviceId.
int checkPhysicalDeviceIdEx(std::uint32_t ctrlIndex, std::uint16_t deviceId, std::uint32_t unused1,
                            std::uint32_t unused2, std::uint32_t unused3, const char* serverId,
                            const char* token);
int checkPhysicalDeviceId(std::uint32_t ctrlIndex, std::uint16_t deviceId, std::uint32_t unused,
                          const char* serverId, const char* token);
// The drive id is 8 bits wide here and 16 in the neighbouring reads. An id of 300 arrives as 44,
// and it is 44 that gets checked.
int getPDDistributionForPD(std::uint32_t ctrlIndex, std::uint8_t deviceId, void* distribution,
                           const char* serverId, const char* token);
// The buffer comes first here, ahead of the controller index, where the other drive reads have it
// after the ids.
int getLDsofPD(void* ldsOfPd, std::uint32_t ctrlIndex, std::uint16_t deviceId, const char* serverId,
               const char* token);
// Answers only on controllers without DCMD pass-through; the others return 2048 and leave the
// buffer as it was.
int getDDInfo(std::uint32_t ctrlIndex, void* ddInfo, const char* serverId, const char* token);
// Has the same restriction as getDDInfo. The entry runs without a drive check, so a caller who
// needs one uses checkPhysicalDeviceId first.
int getSSDInfo(std::uint32_t ctrlIndex, std::uint16_t deviceId, void* ssdInfo, const char* serverId,
               const char* token);

// DriveOperationEntries.cpp: physical-drive operations
int makeGlobalHotSpare(std::uint32_t ctrlIndex, std::uint16_t deviceId, std::uint16_t seqNum,
                       const char* serverId, const char* token);
// arrayCount belongs to arrayRefs, whose elements are 16 bits wide. Being 8 bits itself, it can
// describe at most 255 of them.
int makeDedicatedHotSpare(std::uint32_t ctrlIndex, std::uint16_t deviceId, std::uint16_t seqNum,
                          std::uint8_t arrayCount, const std::uint16_t* arrayRefs, const char* serverId,
                          const char* token);
int removeHotSpare(std::uint32_t ctrlIndex, std::uint16_t deviceId, std::uint16_t seqNum,
                   const char* serverId, const char* token);
int secureJBOD(std::uint32_t ctrlIndex, std::uint16_t deviceId, std::uint16_t seqNum, const char* serverId,
               const char* token);
// seqNum and state are neighbours of the same type, so swapping them compiles.
int setPDState(std::uint32_t ctrlIndex, std::uint16_t deviceId, std::uint16_t seqNum, std::uint16_t state,
               const char* serverId, const char* token);
// Starting takes an extra value that stopping does not, so the two differ in signature.
int startPhysicalDeviceLocate(std::uint32_t ctrlIndex, std::uint16_t deviceId, std::uint8_t value,
                              const char* serverId, const char* token);
int stopPhysicalDeviceLocate(std::uint32_t ctrlIndex, std::uint16_t deviceId, const char* serverId,
                             const char* token);
int preparePhysicalDeviceRemoval(std::uint32_t ctrlIndex, std::uint16_t deviceId, std::uint16_t seqNum,
                                 const char* serverId, const char* token);
int undoPhysicalDeviceRemoval(std::uint32_t ctrlIndex, std::uint16_t deviceId, std::uint16_t seqNum,
                              const char* serverId, const char* token);
int startPDClear(std::uint32_t ctrlIndex, std::uint16_t deviceId, std::uint16_t seqNum, const char* serverId,
                 const char* token);
int stopPDClear(std::uint32_t ctrlIndex, std::uint16_t deviceId, std::uint16_t seqNum, const char* serverId,
                const char* token);
int startRebuild(std::uint32_t ctrlIndex, std::uint16_t deviceId, std::uint16_t seqNum, const char* serverId,
                 const char* token);
int stopRebuild(std::uint32_t ctrlIndex, std::uint16_t deviceId, std::uint16_t seqNum, const char* serverId,
                const char* token);
int pauseRebuild(std::uint32_t ctrlIndex, std::uint16_t deviceId, std::uint16_t seqNum, const char* serverId,
                 const char* token);
int resumeRebuild(std::uint32_t ctrlIndex, std::uint16_t deviceId, std::uint16_t seqNum, const char* serverId,
                  const char* token);
// Two pairs of drive id and reference, A before B. Each reference has to stay with its id, and
// exchanging the pairs compiles without a warning.
int startCopyback(std::uint32_t ctrlIndex, std::uint16_t deviceIdA, const void* refA, std::uint16_t deviceIdB,
                  const void* refB, const char* serverId, const char* token);
int stopCopyback(std::uint32_t ctrlIndex, std::uint16_t deviceId, std::uint16_t seqNum, const char* serverId,
                 const char* token);
int pauseCopyback(std::uint32_t ctrlIndex, std::uint16_t deviceId, std::uint16_t seqNum, const char* serverId,
                  const char* token);
int resumeCopyback(std::uint32_t ctrlIndex, std::uint16_t deviceId, std::uint16_t seqNum,
                   const char* serverId, const char* token);
// Takes an 8-bit mode where the reprovision and recovery variants take a 16-bit seqNum. A sequence
// number passed here by mistake would be cut, 258 becoming 2.
int startPhysicalDeviceErase(std::uint32_t ctrlIndex, std::uint16_t deviceId, std::uint8_t mode,
                             const char* serverId, const char* token);
int stopPhysicalDeviceErase(std::uint32_t ctrlIndex, std::uint16_t deviceId, std::uint16_t seqNum,
                            const char* serverId, const char* token);
int startPhysicalDeviceEraseReprovision(std::uint32_t ctrlIndex, std::uint16_t deviceId, std::uint16_t seqNum,
                                        const char* serverId, const char* token);
int startPhysicalDeviceEraseRecovery(std::uint32_t ctrlIndex, std::uint16_t deviceId, std::uint16_t seqNum,
                                     const char* serverId, const char* token);
// Identifies the drive by id alone; unlike the rebuild and copyback commands, it has no seqNum
// parameter.
int formatPD(std::uint32_t ctrlIndex, std::uint16_t deviceId, const char* serverId, const char* token);
// The drive is named by a reference behind a pointer instead of an id, so an integer variable in
// this place does not compile.
int convertPDToEPD(std::uint32_t ctrlIndex, const void* pdRef, const char* serverId, const char* token);

// LogicalDriveEntries.cpp: logical-drive reads and operations
int getLogicalDriveList(std::uint32_t ctrlIndex, void* ldList, const char* serverId, const char* token);
// The target id is 8 bits wide here but 16 in getLogicalDriveProgress. A value of 256 would arrive
// as 0 here and unchanged there.
int getLogicalDriveInfo(std::uint32_t ctrlIndex, std::uint8_t targetId, void* ldInfo, const char* serverId,
                        const char* token);
int getLogicalDriveProgress(std::uint32_t ctrlIndex, std::uint16_t targetId, void* progress,
                            const char* serverId, const char* token);
int deleteLogicalDrive(std::uint32_t ctrlIndex, std::uint8_t targetId, std::uint8_t value,
                       const char* serverId, const char* token);
int getLDDistribution(std::uint32_t ctrlIndex, void* distribution, const char* serverId, const char* token);
int getLDDistributionForLD(std::uint32_t ctrlIndex, std::uint8_t targetId, void* distribution,
                           const char* serverId, const char* token);
int getPartitionInfo(std::uint32_t ctrlIndex, std::uint8_t valueA, std::uint8_t valueB, void* partitions,
                     const char* serverId, const char* token);
// Returns a list through a void**, which is given back with freeLDQueryList. The two 8-bit values
// before it can be swapped unnoticed.
int getLDQueryList(std::uint32_t ctrlIndex, std::uint8_t valueA, std::uint8_t valueB, void** queryList,
                   const char* serverId, const char* token);
int freeLDQueryList(void* queryList);
// Takes an 8-bit target id with mode and value, while stopLogicalDeviceErase takes a 16-bit target
// id with a seqNum.
int startLogicalDeviceErase(std::uint32_t ctrlIndex, std::uint8_t targetId, std::uint8_t mode,
                            std::uint8_t value, const char* serverId, const char* token);
int stopLogicalDeviceErase(std::uint32_t ctrlIndex, std::uint16_t targetId, std::uint16_t seqNum,
                           const char* serverId, const char* token);
int startLogicalDriveLocate(std::uint32_t ctrlIndex, std::uint16_t targetId, std::uint8_t value,
                            const char* serverId, const char* token);
int stopLogicalDriveLocate(std::uint32_t ctrlIndex, std::uint16_t targetId, const char* serverId,
                           const char* token);
// Start and stop use an 8-bit target id, pause and resume a 16-bit one, so the four do not share a
// function pointer type.
int startLogicalDriveConsistencyCheck(std::uint32_t ctrlIndex, std::uint8_t targetId, std::uint16_t seqNum,
                                      const char* serverId, const char* token);
int stopLogicalDriveConsistencyCheck(std::uint32_t ctrlIndex, std::uint8_t targetId, std::uint16_t seqNum,
                                     const char* serverId, const char* token);
int pauseLogicalDriveConsistencyCheck(std::uint32_t ctrlIndex, std::uint16_t targetId, std::uint16_t seqNum,
                                      const char* serverId, const char* token);
int resumeLogicalDriveConsistencyCheck(std::uint32_t ctrlIndex, std::uint16_t targetId, std::uint16_t seqNum,
                                       const char* serverId, const char* token);
int startLogicalDriveInitialization(std::uint32_t ctrlIndex, std::uint8_t targetId, std::uint16_t seqNum,
                                    std::uint8_t value, const char* serverId, const char* token);
int stopLogicalDriveInitialization(std::uint32_t ctrlIndex, std::uint8_t targetId, std::uint16_t seqNum,
                                   const char* serverId, const char* token);
// The drive and its sequence number are separate arguments beside the settings record.
int modifyLogicalDriveSettings(std::uint32_t ctrlIndex, std::uint16_t targetId, std::uint16_t seqNum,
                               void* settings, const char* serverId, const char* token);
// Has no target id parameter, so the record is the one argument besides the controller index that
// can name a drive.
int setLogicalDriveProperties(std::uint32_t ctrlIndex, void* properties, const char* serverId,
                              const char* token);
// Takes both a target id and a reference; the caller has to make sure that they mean the same
// drive.
int removeBlockedAccess(std::uint32_t ctrlIndex, std::uint16_t targetId, const void* ldRef,
                        const char* serverId, const char* token);
int secureJBODDriveGroup(std::uint32_t ctrlIndex, const void* ldRef, const char* serverId, const char* token);
int formatLD(std::uint32_t ctrlIndex, const char* serverId, const char* token);
int getLdAllVfMap(std::uint32_t ctrlIndex, void* vfMap, std::uint8_t value, const char* serverId,
                  const char* token);
int getSSCDLDs(std::uint32_t ctrlIndex, void** sscdList, const char* serverId, const char* token);
// Takes the address of a list pointer, as getSSCDLDs does, although the call goes in the other
// direction; the pointer itself does not compile here.
int setSSCDLDs(std::uint32_t ctrlIndex, void** sscdList, const char* serverId, const char* token);
int freeSSCDLDs(void* sscdList);
int disableProtection(std::uint32_t ctrlIndex, const void* ldRef, const char* serverId, const char* token);
int setTransportReady(std::uint32_t ctrlIndex, const void* ldRef, std::uint8_t value, const char* serverId,
                      const char* token);
int clearTransportReady(std::uint32_t ctrlIndex, const void* ldRef, const char* serverId, const char* token);
// The reference is a 32-bit value here, where setTransportReady takes a pointer to one. Hiding and
// unhiding have the same signature, so a swap in the table would compile.
int setVirtualDriveHidden(std::uint32_t ctrlIndex, std::uint32_t refValue, std::uint8_t value,
                          const char* serverId, const char* token);
int clearVirtualDriveHidden(std::uint32_t ctrlIndex, std::uint32_t refValue, std::uint8_t value,
                            const char* serverId, const char* token);

// EnclosureEnergyPackEntries.cpp: enclosures and the energy pack
int getEnclosureList(std::uint32_t ctrlIndex, void* enclList, const char* serverId, const char* token);
// Hands out a list whose entries each carry their own length, so a reader steps from one to the
// next by that length and cannot index it as an array.
int getEnclosureListExt(std::uint32_t ctrlIndex, void** enclList, const char* serverId, const char* token);
int freeEnclosureListExt(void* enclList);
// The length asked for follows the last answer for this enclosure when one is remembered,
// otherwise drovex::enclosurestatus::kSize. It can reach 4096 bytes.
int getEnclosureStatus(std::uint32_t ctrlIndex, std::uint16_t enclId, void* status, const char* serverId,
                       const char* token);
// Works as getEnclosureStatus does, with another command and cache key, so each of the two
// remembers its own answer length.
int getEnclosureStatusExt(std::uint32_t ctrlIndex, std::uint16_t enclId, void* status, const char* serverId,
                          const char* token);
int getBBUStatus(std::uint32_t ctrlIndex, void* status, const char* serverId, const char* token);
int getBBUCapacity(std::uint32_t ctrlIndex, void* capacity, const char* serverId, const char* token);
int getBBUDesignInfo(std::uint32_t ctrlIndex, void* designInfo, const char* serverId, const char* token);
// Carries no record. Cached status and capacity are named as stale, so reads after the command are
// not meant to show the earlier state.
int startBBULearn(std::uint32_t ctrlIndex, const char* serverId, const char* token);
int getBBUProperties(std::uint32_t ctrlIndex, void* properties, const char* serverId, const char* token);
int setBBUProperties(std::uint32_t ctrlIndex, void* properties, const char* serverId, const char* token);
int setBBUSleep(std::uint32_t ctrlIndex, const char* serverId, const char* token);
// The count at the start of the list says how many modes follow. A list with a count of 0 is a
// valid answer and not an error.
int getBBUModes(std::uint32_t ctrlIndex, void** modes, const char* serverId, const char* token);
int freeBBUModes(void* modes);
// valueA goes into mailbox byte 0 and valueB into byte 1.
int getBBUVpdInfo(std::uint32_t ctrlIndex, void* vpd, std::uint8_t valueA, std::uint8_t valueB,
                  const char* serverId, const char* token);
int getBBUTtyState(std::uint32_t ctrlIndex, void* ttyState, const char* serverId, const char* token);

// ConfigurationEventEntries.cpp: configuration, foreign configuration, reconstruction, event log
int getConfigurationData(std::uint32_t ctrlIndex, void** configData, const char* serverId, const char* token);
int freeConfigurationData(void* configData);
// The configuration is const and comes without a length, so the signature leaves its extent to the
// data itself.
int addConfigurationData(std::uint32_t ctrlIndex, const void* configData, const char* serverId,
                         const char* token);
int getConfigurationAllowedOptions(std::uint32_t ctrlIndex, void* options, const char* serverId,
                                   const char* token);
int clearConfiguration(std::uint32_t ctrlIndex, std::uint8_t value, const char* serverId, const char* token);
int scanForeignConfig(std::uint32_t ctrlIndex, void* scan, const char* serverId, const char* token);
int importForeignConfiguration(std::uint32_t ctrlIndex, std::uint8_t configIndex, const char* serverId,
                               const char* token);
// Returns its configuration through a void** and has its own release function,
// freeConfigAfterImport, apart from that of getConfigurationData. configIndex is 8 bits wide, as
// in the import and clear calls.
int readConfigAfterImport(std::uint32_t ctrlIndex, std::uint8_t configIndex, void** configData,
                          const char* serverId, const char* token);
int freeConfigAfterImport(void* configData);
int clearForeignConfiguration(std::uint32_t ctrlIndex, std::uint8_t configIndex, const char* serverId,
                              const char* token);
// The record is const here, unlike the properties passed to setLogicalDriveProperties.
int performReconstruction(std::uint32_t ctrlIndex, const void* reconRecord, std::uint8_t value,
                          const char* serverId, const char* token);
int getEventInfo(std::uint32_t ctrlIndex, void* eventInfo, const char* serverId, const char* token);
// The start number, class and locale, and count are all 32 bits wide, so the compiler accepts them
// in any order.
int getEventList(std::uint32_t ctrlIndex, std::uint32_t startSeqNum, std::uint32_t classLocale,
                 std::uint32_t count, void** eventList, const char* serverId, const char* token);
int freeEventList(void* eventList);
int ctrlEventClear(std::uint32_t ctrlIndex, const char* serverId, const char* token);

// ServiceEntries.cpp: controller list, status texts, versions, events, servers, refreshes
int getControllersList(std::uint16_t* indexes, std::uint8_t* count, const char* serverId, const char* token);
// The controller index is 16 bits here and 32 in getDriverVersion. The name buffer comes without a
// length, so its size has to be agreed on outside the signature.
int getControllerGenName(std::uint16_t ctrlIndex, char* generation, const char* serverId, const char* token);
void emptyEntry(void);
// Takes the status as unsigned while the entries return int; a status of -1 arrives as 4294967295.
// The const result must not be written to.
const char* getErrorDesc(std::uint32_t status);
int getRepositoryVersion(char** version);
int getQDVersion(void* version);
int getDriverVersion(std::uint32_t ctrlIndex, void* driverVersion, const char* serverId, const char* token);
int registerEvtCallback(CommandHelperEventCallback callback, const char* serverId);
// Expects a 16-bit registration id and not the callback pointer, so the caller has to keep the id
// for as long as the callback is registered.
int unRegisterEventCallBack(std::uint16_t registrationId);
// Returns nothing, so a caller cannot learn from it whether the clean-up succeeded.
void cleanUp(const char* serverId);
// The server record is passed without const, so the function is free to write into it.
int loadServer(drovex::RemoteServerRecord* server);
int unLoadServer(drovex::RemoteServerRecord* server);
int updateFrequentUsedData(std::uint32_t ctrlIndex, const void* eventDetail, const char* serverId,
                           const char* token);
int updateVolatileData(void);
// The counter comes back through the pointer and the return value is the status, so the counter
// means something only after a success. An index of 65536 would arrive as 0.
int getOpCodeUpdateCounter(std::uint16_t ctrlIndex, std::uint32_t opcode, std::uint16_t keyValue,
                           std::uint32_t* counter, const char* serverId, const char* token);
// Has no server, controller or token parameter, so a call cannot be limited to one of them.
void setRepositoryCacheMode(std::uint8_t flag);
// Asks for a server id but no token, and fills a 64-bit value; a 32-bit variable does not compile
// here.
int getCacheVersion(std::uint64_t* version, const char* serverId);

// CommandTable.cpp: the positions without a command
int reserved19(void);
// These functions return int, unlike emptyEntry, which returns void, so the two kinds do not fit
// the same function pointer type.
int reserved21(void);
int reserved22(void);
int reserved23(void);
int reserved24(void);
int reserved25(void);
int reserved26(void);

} // namespace repository::commands
