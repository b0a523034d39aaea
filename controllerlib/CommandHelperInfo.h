/*
 * Declares the function-pointer table through which other libraries run controller commands, and
 * fixes its memory layout at compile time. A caller fetches the table's address, picks a member
 * and calls through it; data comes back in caller buffers or allocated blocks, while the int
 * result carries the status. Calls build on one another: loadServer makes an added server's id
 * usable, getControllersList supplies controller indexes, list entries supply device or target
 * ids, and info entries supply the sequence numbers that many operations ask for. The assertions
 * after the struct tie member names to position numbers, so a reordering stops the build instead
 * of sending calls to the wrong function.
 */
#pragma once

// The command table: one plain function per controller command or repository
// service, in a fixed order that is part of the interface between the
// repository library and every library that runs controller commands. The
// repository library owns the one table; other libraries find it at run time
// through utils::CacheHelper (the export "getHelperInstance" of the
// repository library, library id 100) and never link the repository.
//
// Common form of a controller entry: (controller index, buffer, server id
// text, session token text) -> status. The server id is "0" or the local
// server id for the local controllers, else a server added with loadServer;
// local callers pass the token "unknown". 0 is success; any other value is a
// status of the repository or of the controller (low 16 bits), which
// getErrorDesc turns into the text of a program status code. Entries that
// allocate ("void**") hand the block to the caller, who releases it with the
// matching free entry (freePhysicalDevicesList, freeLDQueryList, freeSSCDLDs,
// freeEnclosureListExt, freeBBUModes, freeConfigurationData,
// freeConfigAfterImport, freeEventList) even when the read failed; the block
// of getControllerProfileInfo and getCacheDetails is released with free().
//
// Statuses of the entries themselves: 3 a list answer whose size does not fit
// the block or the reported count, or a request-given count above its room;
// 5 not supported; 12 unknown controller index, device id or target id;
// 1025 repository not initialised; 1026 no controller library edition is
// loaded for the server (the local server of a host without one); 1043
// unknown server id; 1044 out of memory; 1045 a free entry given null; 1046 the entry needs DCMD
// pass-through and the controller's edition has none; 2048 the entry exists
// only for editions without DCMD pass-through.
//
// Positions without a command of their own (reservedNN) answer 5.

#include "controllerlib/RemoteServerRecord.h"

#include <cstddef>
#include <cstdint>

// The status of every controller entry for a server whose controller library
// is not loaded: clients answer it as a repository that is not initialised.
constexpr int kCommandStatusNoControllerLibrary = 1026;

// A client's event function (registerEvtCallback): a copy of the 268-byte
// event notice with the controller index in its controller field, the server
// id text and the event's refresh flag. Its result is ignored.
typedef int (*CommandHelperEventCallback)(void* eventNotice, const char* serverId, int refreshFlag);

// Members are raw function pointers with no names at run time, so both sides of the interface
// agree on nothing but the offset and the signature. The assertions below check offsets alone:
// changing a parameter list still builds, yet a library compiled with the former list would pass
// its arguments wrongly. Most buffers are void* without a size parameter, which leaves the byte
// counts in the group comments as the sole statement of how much room a caller must supply.
struct _COMMAND_HELPER_INFO {
    // Controller list and generation name ("BK", "GX2", "GX3", "ZQ" or "YGV"; 5 bytes).
    int (*getControllersList)(std::uint16_t* indexes, std::uint8_t* count, const char* serverId,
                              const char* token);
    // The controller index is 16 bits wide here, while most controller entries take 32 bits. No
    // buffer length is passed, so generation needs its full 5 bytes even when the name turns out
    // to be a two-letter one such as "BK".
    int (*getControllerGenName)(std::uint16_t ctrlIndex, char* generation, const char* serverId,
                                const char* token);
    // Controller information, properties, time, alarm, PCI, BIOS and manufacturing data.
    // Buffers: CtrlInfo 2384, properties 64, time 8, personality 24, alarm 1,
    // PCI 112, PCI OEM 18, BIOS 64, MFC defaults 80, MFC MFG / MFG2 32.
    int (*getControllerInfo)(std::uint32_t ctrlIndex, void* ctrlInfo, const char* serverId,
                             const char* token);
    // Fills the same kind of 64-byte block that modifyControllerProp takes, so a caller can read
    // the current properties first and hand the block on.
    int (*getControllerProp)(std::uint32_t ctrlIndex, void* properties, const char* serverId,
                             const char* token);
    // Takes a 16-bit value beside the properties block, so a change is described by the two
    // together. The block is not const: the signature gives no promise that its bytes are the same
    // after the call.
    int (*modifyControllerProp)(std::uint32_t ctrlIndex, void* properties, std::uint16_t value,
                                const char* serverId, const char* token);
    // The time block is 8 bytes for reading and for setting. Both entries have the same type, so
    // assigning or calling one in place of the other compiles without a warning.
    int (*getControllerTime)(std::uint32_t ctrlIndex, void* time, const char* serverId, const char* token);
    int (*setControllerTime)(std::uint32_t ctrlIndex, void* time, const char* serverId, const char* token);
    // Reading gives a 24-byte block, whereas setControllerPersonalityInfo takes one 16-bit number;
    // the block read here cannot be passed back as it is.
    int (*getControllerPersonalityInfo)(std::uint32_t ctrlIndex, void* personality, const char* serverId,
                                        const char* token);
    // The four alarm actions have no buffer and no value, so the returned status is all that a
    // caller learns. The resulting alarm state has to be read separately with getAlarmState, which
    // needs a 1-byte buffer.
    int (*testAlarm)(std::uint32_t ctrlIndex, const char* serverId, const char* token);
    int (*silenceAlarm)(std::uint32_t ctrlIndex, const char* serverId, const char* token);
    int (*enableAlarm)(std::uint32_t ctrlIndex, const char* serverId, const char* token);
    int (*disableAlarm)(std::uint32_t ctrlIndex, const char* serverId, const char* token);
    int (*getAlarmState)(std::uint32_t ctrlIndex, void* state, const char* serverId, const char* token);
    // Buffer sizes differ widely between entries of identical type. The PCI block is 112 bytes and
    // the PCI OEM block 18, so a buffer sized for the OEM data would be 94 bytes too small here,
    // and the compiler cannot notice because both are void*.
    int (*getPCIInfo)(std::uint32_t ctrlIndex, void* pciInfo, const char* serverId, const char* token);
    int (*getControllerPCIOEMInfo)(std::uint32_t ctrlIndex, void* oemInfo, const char* serverId,
                                   const char* token);
    int (*getControllerBIOSData)(std::uint32_t ctrlIndex, void* biosData, const char* serverId,
                                 const char* token);
    int (*getMfcDefaults)(std::uint32_t ctrlIndex, void* mfcDefaults, const char* serverId,
                          const char* token);
    int (*getMfcMfg2)(std::uint32_t ctrlIndex, void* mfcMfg2, const char* serverId, const char* token);
    // The selector stands between the buffer and the server id, so this entry cannot share a
    // function-pointer type with getMfcMfg2, although both fill 32 bytes.
    int (*getControllerMFCMFG)(std::uint32_t ctrlIndex, void* mfcMfg, std::uint8_t selector,
                               const char* serverId, const char* token);
    // Keeps position 19 occupied so that getControllerLockKey stays at 20. Deleting an unused slot
    // would move the members behind it one pointer lower. The slot takes no arguments, so it must
    // not be called in the common controller form.
    int (*reserved19)(void);
    // Drive-security key id (256 bytes; same cached copy as getKeyIDForDevice with 0xFFFF).
    int (*getControllerLockKey)(std::uint32_t ctrlIndex, void* keyId, const char* serverId,
                                const char* token);
    // Six reserved slots in a row hold positions 21 to 26 and keep getSASConnectors at 27. Giving
    // one of them a real command means changing its name, its signature and its assertion
    // together, while its place stays the same.
    int (*reserved21)(void);
    int (*reserved22)(void);
    int (*reserved23)(void);
    int (*reserved24)(void);
    int (*reserved25)(void);
    int (*reserved26)(void);
    // SAS connectors (168), PHYs (392), mux modes (5); patrol read (208 / 120 EXT,
    // status 16) and consistency-check schedule (168 / 120 EXT, status 16).
    int (*getSASConnectors)(std::uint32_t ctrlIndex, void* connectors, const char* serverId,
                            const char* token);
    int (*getSasPhyList)(std::uint32_t ctrlIndex, void* phyList, const char* serverId, const char* token);
    int (*getSasConfigMuxModeList)(std::uint32_t ctrlIndex, void* muxModes, const char* serverId,
                                   const char* token);
    // Has the same parameters as getSasPhyList, and the buffer carries the same name. The 392
    // bytes given above for PHYs are the room to supply for either entry.
    int (*getControllerPhyConnectionsInfo)(std::uint32_t ctrlIndex, void* phyList, const char* serverId,
                                           const char* token);
    // Two neighbouring 8-bit values are easy to swap, and the compiler accepts either order. Check
    // the argument order against the called function whenever this call is edited.
    int (*setControllerPhyLinkSpeed)(std::uint32_t ctrlIndex, std::uint8_t valueA, std::uint8_t valueB,
                                     const char* serverId, const char* token);
    // The plain and EXT forms use different block sizes behind the same void* type: 208 bytes here
    // and 120 for EXT. A 120-byte EXT buffer passed here would fall 88 bytes short, so a block
    // must stay with the family it was sized for, for reads and writes alike.
    int (*getPatrolReadProperties)(std::uint32_t ctrlIndex, void* properties, const char* serverId,
                                   const char* token);
    int (*getPatrolReadPropertiesEXT)(std::uint32_t ctrlIndex, void* properties, const char* serverId,
                                      const char* token);
    // The status block is 16 bytes, much smaller than the properties block.
    // getControllerPatrolReadStatusInfo has the same signature and belongs to the same 16-byte
    // status group.
    int (*getPatrolReadStatus)(std::uint32_t ctrlIndex, void* status, const char* serverId,
                               const char* token);
    int (*getControllerPatrolReadStatusInfo)(std::uint32_t ctrlIndex, void* status, const char* serverId,
                                             const char* token);
    int (*setPatrolReadProperties)(std::uint32_t ctrlIndex, void* properties, const char* serverId,
                                   const char* token);
    int (*setPatrolReadPropertiesEXT)(std::uint32_t ctrlIndex, void* properties, const char* serverId,
                                      const char* token);
    int (*startPatrolReadOperation)(std::uint32_t ctrlIndex, const char* serverId, const char* token);
    int (*stopPatrolReadOperation)(std::uint32_t ctrlIndex, const char* serverId, const char* token);
    // As with patrol read, plain and EXT blocks must not be mixed: 168 bytes here against 120 for
    // the EXT form, a difference of 48. The matching set entries take blocks of the same two
    // sizes.
    int (*getCCScheduleProperties)(std::uint32_t ctrlIndex, void* properties, const char* serverId,
                                   const char* token);
    int (*getCCSchedulePropertiesEXT)(std::uint32_t ctrlIndex, void* properties, const char* serverId,
                                      const char* token);
    int (*setCCScheduleProperties)(std::uint32_t ctrlIndex, void* properties, const char* serverId,
                                   const char* token);
    int (*setCCSchedulePropertiesEXT)(std::uint32_t ctrlIndex, void* properties, const char* serverId,
                                      const char* token);
    int (*getCCScheduleStatus)(std::uint32_t ctrlIndex, void* status, const char* serverId,
                               const char* token);
    // Firmware flash (the whole image; any size) and controller reset.
    int (*flashFirmware)(std::uint32_t ctrlIndex, const void* image, std::uint32_t imageSize,
                         std::uint8_t mode, std::uint8_t flag, const char* serverId, const char* token);
    // Shares its parameter list with flashFirmware, so a caller can choose between the two through
    // one function pointer. The image pointer and imageSize must describe the same memory, since
    // the size is the only bound that the callee receives.
    int (*flashFirmwareUsingDCMD)(std::uint32_t ctrlIndex, const void* image, std::uint32_t imageSize,
                                  std::uint8_t mode, std::uint8_t flag, const char* serverId,
                                  const char* token);
    // Names the controller alone, so the call cannot be narrowed to one drive or port.
    int (*resetController)(std::uint32_t ctrlIndex, const char* serverId, const char* token);
    // Drive security, personality, behaviour mode and profiles, pinned cache.
    // getControllerProfileInfo allocates with malloc: release it with free().
    int (*enablePerfInfo)(std::uint32_t ctrlIndex, std::uint16_t mode, std::uint16_t value,
                          const char* serverId, const char* token);
    // The flag comes before the device id, unlike the other drive entries, where the id follows
    // the controller index directly. Both are integers, so swapped arguments still compile: a
    // device id of 0xFFFF put in the flag's place would be cut to 0xFF. The keyId buffer needs 256
    // bytes.
    int (*getKeyIDForDevice)(std::uint32_t ctrlIndex, std::uint8_t flag, std::uint16_t deviceId, void* keyId,
                             const char* serverId, const char* token);
    int (*getControllerSuggestedScurityKey)(std::uint32_t ctrlIndex, void* key, const char* serverId,
                                            const char* token);
    // After the key record come four 8-bit arguments in a row, which the compiler lets a caller
    // pass in any order. The change and authenticate entries take the key record alone.
    int (*createKeyController)(std::uint32_t ctrlIndex, void* keyRecord, std::uint8_t value,
                               std::uint8_t flagA, std::uint8_t flagB, std::uint8_t flagC,
                               const char* serverId, const char* token);
    int (*changeKeyController)(std::uint32_t ctrlIndex, void* keyRecord, const char* serverId,
                               const char* token);
    int (*authenticateKeyController)(std::uint32_t ctrlIndex, void* keyRecord, const char* serverId,
                                     const char* token);
    // Deleting takes no key record, so this entry differs in form from the create, change and
    // authenticate entries and cannot be called through their types.
    int (*deleteKeyController)(std::uint32_t ctrlIndex, const char* serverId, const char* token);
    int (*getPinnedCacheList)(std::uint32_t ctrlIndex, void* pinnedList, const char* serverId,
                              const char* token);
    // One 8-bit target id goes with each call, so discarding the pinned cache of several targets
    // takes one call per target, with a status to check after each.
    int (*discardPinnedCache)(std::uint32_t ctrlIndex, std::uint8_t targetId, const char* serverId,
                              const char* token);
    // Flag and mode follow the token here, so the usual order with the two texts last does not
    // hold. getControllerPersonalityModeSupportedParams and setControllerProfileInfo also put
    // values after the token; a generic wrapper has to treat these three separately.
    int (*getControllerAutoConfig)(std::uint32_t ctrlIndex, void* autoConfig, const char* serverId,
                                   const char* token, std::uint32_t flag, std::uint16_t mode);
    int (*setControllerPersonalityInfo)(std::uint32_t ctrlIndex, std::uint16_t personality,
                                        const char* serverId, const char* token);
    // Receives the address of the caller's pointer, not a buffer. Because the block is released
    // with free() and not through the table, the calling library has to use the same C runtime
    // heap as the library that allocated it.
    int (*getControllerProfileInfo)(std::uint32_t ctrlIndex, void** profileList, const char* serverId,
                                    const char* token);
    int (*setControllerBehaviorMode)(std::uint32_t ctrlIndex, void* behaviorMode, const char* serverId,
                                     const char* token);
    int (*getControllerPersonalityModeSupportedParams)(std::uint32_t ctrlIndex, void* params,
                                                       const char* serverId, const char* token,
                                                       std::uint16_t mode);
    // Takes two 16-bit values after the token and no block, so the list obtained from
    // getControllerProfileInfo is not passed back and can be released before this call.
    int (*setControllerProfileInfo)(std::uint32_t ctrlIndex, const char* serverId, const char* token,
                                    std::uint16_t valueA, std::uint16_t valueB);
    // Physical drives: list (size u32 at 0, count u32 at 4, 24-byte entries from 8),
    // PDInfo 512, progress 32, SCSI serial / temperature 256, SMART 32.
    int (*getPhysicalDevicesList)(std::uint32_t ctrlIndex, void** pdList, const char* serverId,
                                  const char* token);
    // Takes the block itself, not the address of the pointer, so the caller's variable still holds
    // the old address afterwards and should be cleared. Start that variable at null before the
    // list call: if no block was handed out, the release then answers 1045 instead of working on
    // an undefined pointer.
    int (*freePhysicalDevicesList)(void* pdList);
    // Needed before most drive operations, because the sequence number they take comes from bytes
    // 2-3 of this 512-byte block. The usual path is the drive list for the device id, this entry
    // for the sequence number, then the operation with both.
    int (*getPhysicalDeviceInfo)(std::uint32_t ctrlIndex, std::uint16_t deviceId, void* pdInfo,
                                 const char* serverId, const char* token);
    int (*getPhysicalDeviceProgress)(std::uint32_t ctrlIndex, std::uint16_t deviceId, void* progress,
                                     const char* serverId, const char* token);
    // The serial and temperature buffers are 256 bytes each, eight times the 32 bytes of the
    // progress and SMART blocks, although the signatures are the same. A shared scratch buffer has
    // to be sized for the largest of the entries it serves.
    int (*getPhysicalDeviceSerialNumber)(std::uint32_t ctrlIndex, std::uint16_t deviceId, void* serial,
                                         const char* serverId, const char* token);
    int (*getPhysicalDeviceTemperature)(std::uint32_t ctrlIndex, std::uint16_t deviceId, void* temperature,
                                        const char* serverId, const char* token);
    int (*getPdSMARTInfo)(std::uint32_t ctrlIndex, std::uint16_t deviceId, void* smart, const char* serverId,
                          const char* token);
    // Physical-drive operations (seqNum = bytes 2-3 of the drive's PDInfo;
    // a reference is 4 bytes: device id, sequence number).
    int (*makeGlobalHotSpare)(std::uint32_t ctrlIndex, std::uint16_t deviceId, std::uint16_t seqNum,
                              const char* serverId, const char* token);
    // arrayRefs points to 16-bit values and carries no length of its own, so arrayCount must match
    // the number of elements really there. With a count of 2, arrayRefs[0] and arrayRefs[1] must
    // both exist. The 8-bit count limits one call to 255 references.
    int (*makeDedicatedHotSpare)(std::uint32_t ctrlIndex, std::uint16_t deviceId, std::uint16_t seqNum,
                                 std::uint8_t arrayCount, const std::uint16_t* arrayRefs,
                                 const char* serverId, const char* token);
    int (*removeHotSpare)(std::uint32_t ctrlIndex, std::uint16_t deviceId, std::uint16_t seqNum,
                          const char* serverId, const char* token);
    int (*secureJBOD)(std::uint32_t ctrlIndex, std::uint16_t deviceId, std::uint16_t seqNum,
                      const char* serverId, const char* token);
    // The last two numbers before the texts are both 16 bits: sequence number first, then the
    // state. Swapping them compiles, so keep the order shared with the neighbouring operations in
    // mind.
    int (*setPDState)(std::uint32_t ctrlIndex, std::uint16_t deviceId, std::uint16_t seqNum,
                      std::uint16_t state, const char* serverId, const char* token);
    // The parameters named unused still have to be passed, because they fix where the server id
    // and token are found in the call. This form has three of them and checkPhysicalDeviceId one,
    // so the two entries are not interchangeable.
    int (*checkPhysicalDeviceIdEx)(std::uint32_t ctrlIndex, std::uint16_t deviceId, std::uint32_t unused1,
                                   std::uint32_t unused2, std::uint32_t unused3, const char* serverId,
                                   const char* token);
    int (*checkPhysicalDeviceId)(std::uint32_t ctrlIndex, std::uint16_t deviceId, std::uint32_t unused,
                                 const char* serverId, const char* token);
    // Locating a drive needs no sequence number, so no PDInfo read is required first. Starting
    // takes an extra 8-bit value that stopping does not have.
    int (*startPhysicalDeviceLocate)(std::uint32_t ctrlIndex, std::uint16_t deviceId, std::uint8_t value,
                                     const char* serverId, const char* token);
    int (*stopPhysicalDeviceLocate)(std::uint32_t ctrlIndex, std::uint16_t deviceId, const char* serverId,
                                    const char* token);
    int (*preparePhysicalDeviceRemoval)(std::uint32_t ctrlIndex, std::uint16_t deviceId, std::uint16_t seqNum,
                                        const char* serverId, const char* token);
    int (*undoPhysicalDeviceRemoval)(std::uint32_t ctrlIndex, std::uint16_t deviceId, std::uint16_t seqNum,
                                     const char* serverId, const char* token);
    int (*startPDClear)(std::uint32_t ctrlIndex, std::uint16_t deviceId, std::uint16_t seqNum,
                        const char* serverId, const char* token);
    int (*stopPDClear)(std::uint32_t ctrlIndex, std::uint16_t deviceId, std::uint16_t seqNum,
                       const char* serverId, const char* token);
    // The four rebuild entries share one signature, as the stop, pause and resume copyback entries
    // do. Only the member name tells start from stop, so a wrong member in the caller compiles
    // without complaint.
    int (*startRebuild)(std::uint32_t ctrlIndex, std::uint16_t deviceId, std::uint16_t seqNum,
                        const char* serverId, const char* token);
    int (*stopRebuild)(std::uint32_t ctrlIndex, std::uint16_t deviceId, std::uint16_t seqNum,
                       const char* serverId, const char* token);
    int (*pauseRebuild)(std::uint32_t ctrlIndex, std::uint16_t deviceId, std::uint16_t seqNum,
                        const char* serverId, const char* token);
    int (*resumeRebuild)(std::uint32_t ctrlIndex, std::uint16_t deviceId, std::uint16_t seqNum,
                         const char* serverId, const char* token);
    // Unlike the other copyback entries, starting involves two drives, each given as an id and a
    // 4-byte reference. A reference holds the device id again together with the sequence number,
    // so deviceIdA must agree with refA, and deviceIdB with refB.
    int (*startCopyback)(std::uint32_t ctrlIndex, std::uint16_t deviceIdA, const void* refA,
                         std::uint16_t deviceIdB, const void* refB, const char* serverId, const char* token);
    int (*stopCopyback)(std::uint32_t ctrlIndex, std::uint16_t deviceId, std::uint16_t seqNum,
                        const char* serverId, const char* token);
    int (*pauseCopyback)(std::uint32_t ctrlIndex, std::uint16_t deviceId, std::uint16_t seqNum,
                         const char* serverId, const char* token);
    int (*resumeCopyback)(std::uint32_t ctrlIndex, std::uint16_t deviceId, std::uint16_t seqNum,
                          const char* serverId, const char* token);
    // Starting an erase takes an 8-bit mode where stopping takes the 16-bit sequence number. The
    // types convert silently, so a sequence number passed here by habit would lose its high byte:
    // 0x0102 would arrive as mode 0x02.
    int (*startPhysicalDeviceErase)(std::uint32_t ctrlIndex, std::uint16_t deviceId, std::uint8_t mode,
                                    const char* serverId, const char* token);
    int (*stopPhysicalDeviceErase)(std::uint32_t ctrlIndex, std::uint16_t deviceId, std::uint16_t seqNum,
                                   const char* serverId, const char* token);
    int (*startPhysicalDeviceEraseReprovision)(std::uint32_t ctrlIndex, std::uint16_t deviceId,
                                               std::uint16_t seqNum, const char* serverId, const char* token);
    int (*startPhysicalDeviceEraseRecovery)(std::uint32_t ctrlIndex, std::uint16_t deviceId,
                                            std::uint16_t seqNum, const char* serverId, const char* token);
    int (*suspendPatrolReadOperation)(std::uint32_t ctrlIndex, const char* serverId, const char* token);
    int (*resumePatrolReadOperation)(std::uint32_t ctrlIndex, const char* serverId, const char* token);
    // Has neither a sequence number nor a mode; controller index and device id are the whole
    // selection.
    int (*formatPD)(std::uint32_t ctrlIndex, std::uint16_t deviceId, const char* serverId, const char* token);
    int (*convertPDToEPD)(std::uint32_t ctrlIndex, const void* pdRef, const char* serverId,
                          const char* token);
    // Distribution of drives (10804).
    int (*getPDDistributionForPD)(std::uint32_t ctrlIndex, std::uint8_t deviceId, void* distribution,
                                  const char* serverId, const char* token);
    // Logical drives: list 4104, LDInfo 384, progress 36, distribution 10804,
    // partitions 14344; operations (a reference is 4 bytes: target id, sequence number).
    int (*getLogicalDriveList)(std::uint32_t ctrlIndex, void* ldList, const char* serverId,
                               const char* token);
    // The target id is 8 bits wide here and in several other logical-drive entries, but 16 bits in
    // the rest. An id kept in a 16-bit variable is cut without an error when passed: 256 would
    // arrive as 0. The LDInfo buffer needs 384 bytes.
    int (*getLogicalDriveInfo)(std::uint32_t ctrlIndex, std::uint8_t targetId, void* ldInfo,
                               const char* serverId, const char* token);
    int (*getLogicalDriveProgress)(std::uint32_t ctrlIndex, std::uint16_t targetId, void* progress,
                                   const char* serverId, const char* token);
    int (*deleteLogicalDrive)(std::uint32_t ctrlIndex, std::uint8_t targetId, std::uint8_t value,
                              const char* serverId, const char* token);
    // Covers the controller without naming a drive, while getLDDistributionForLD limits the
    // question to one target. Both need the full 10804-byte buffer, so asking about a single drive
    // saves no memory.
    int (*getLDDistribution)(std::uint32_t ctrlIndex, void* distribution, const char* serverId,
                             const char* token);
    int (*getLDDistributionForLD)(std::uint32_t ctrlIndex, std::uint8_t targetId, void* distribution,
                                  const char* serverId, const char* token);
    // The buffer comes after the two 8-bit values and needs 14344 bytes, which is worth weighing
    // before putting it on the stack of a thread with a small one.
    int (*getPartitionInfo)(std::uint32_t ctrlIndex, std::uint8_t valueA, std::uint8_t valueB,
                            void* partitions, const char* serverId, const char* token);
    // Allocates its answer, unlike getLogicalDriveList, which fills a 4104-byte buffer of the
    // caller. The block goes back through freeLDQueryList.
    int (*getLDQueryList)(std::uint32_t ctrlIndex, std::uint8_t valueA, std::uint8_t valueB, void** queryList,
                          const char* serverId, const char* token);
    int (*freeLDQueryList)(void* queryList);
    // The output buffer is the first argument, ahead of the controller index, contrary to the
    // common form. Copying the argument order of a neighbouring call does not work here.
    int (*getLDsofPD)(void* ldsOfPd, std::uint32_t ctrlIndex, std::uint16_t deviceId, const char* serverId,
                      const char* token);
    int (*startLogicalDeviceErase)(std::uint32_t ctrlIndex, std::uint8_t targetId, std::uint8_t mode,
                                   std::uint8_t value, const char* serverId, const char* token);
    // Takes a 16-bit target id and a sequence number, while startLogicalDeviceErase takes an 8-bit
    // id, a mode and a further value. The stop call therefore needs a sequence number that the
    // start call never asked for.
    int (*stopLogicalDeviceErase)(std::uint32_t ctrlIndex, std::uint16_t targetId, std::uint16_t seqNum,
                                  const char* serverId, const char* token);
    int (*startLogicalDriveLocate)(std::uint32_t ctrlIndex, std::uint16_t targetId, std::uint8_t value,
                                   const char* serverId, const char* token);
    int (*stopLogicalDriveLocate)(std::uint32_t ctrlIndex, std::uint16_t targetId, const char* serverId,
                                  const char* token);
    int (*startLogicalDriveConsistencyCheck)(std::uint32_t ctrlIndex, std::uint8_t targetId,
                                             std::uint16_t seqNum, const char* serverId, const char* token);
    int (*stopLogicalDriveConsistencyCheck)(std::uint32_t ctrlIndex, std::uint8_t targetId,
                                            std::uint16_t seqNum, const char* serverId, const char* token);
    // Pausing and resuming take a 16-bit target id, starting and stopping an 8-bit one. The four
    // cannot share one function-pointer type even though their argument order is the same.
    int (*pauseLogicalDriveConsistencyCheck)(std::uint32_t ctrlIndex, std::uint16_t targetId,
                                             std::uint16_t seqNum, const char* serverId, const char* token);
    int (*resumeLogicalDriveConsistencyCheck)(std::uint32_t ctrlIndex, std::uint16_t targetId,
                                              std::uint16_t seqNum, const char* serverId, const char* token);
    int (*startLogicalDriveInitialization)(std::uint32_t ctrlIndex, std::uint8_t targetId,
                                           std::uint16_t seqNum, std::uint8_t value, const char* serverId,
                                           const char* token);
    int (*stopLogicalDriveInitialization)(std::uint32_t ctrlIndex, std::uint8_t targetId,
                                          std::uint16_t seqNum, const char* serverId, const char* token);
    int (*modifyLogicalDriveSettings)(std::uint32_t ctrlIndex, std::uint16_t targetId, std::uint16_t seqNum,
                                      void* settings, const char* serverId, const char* token);
    // No target id or reference is passed separately, so the properties block is the only argument
    // that can tell which logical drive is meant. It must be filled completely before the call.
    int (*setLogicalDriveProperties)(std::uint32_t ctrlIndex, void* properties, const char* serverId,
                                     const char* token);
    // The target id travels twice, once as a number and once inside the 4-byte reference (target
    // id, then sequence number). Build both from the same logical drive so that they agree.
    int (*removeBlockedAccess)(std::uint32_t ctrlIndex, std::uint16_t targetId, const void* ldRef,
                               const char* serverId, const char* token);
    int (*secureJBODDriveGroup)(std::uint32_t ctrlIndex, const void* ldRef, const char* serverId,
                                const char* token);
    // Takes no target id, in contrast to formatPD, which names one device. A caller cannot use
    // this signature to limit the request to a single logical drive.
    int (*formatLD)(std::uint32_t ctrlIndex, const char* serverId, const char* token);
    int (*getLdAllVfMap)(std::uint32_t ctrlIndex, void* vfMap, std::uint8_t value, const char* serverId,
                         const char* token);
    // Cache details (312 bytes, malloc'd: release with free()) and SSD-cache members.
    int (*getCacheDetails)(std::uint32_t ctrlIndex, void** cacheDetails, const char* serverId,
                           const char* token);
    int (*getSSCDLDs)(std::uint32_t ctrlIndex, void** sscdList, const char* serverId, const char* token);
    // Takes the address of a pointer, as getSSCDLDs does, rather than the list itself. Passing the
    // list pointer directly would still compile, since void* converts from other object pointers
    // but not to void**; only an explicit cast can hide that mistake.
    int (*setSSCDLDs)(std::uint32_t ctrlIndex, void** sscdList, const char* serverId, const char* token);
    int (*freeSSCDLDs)(void* sscdList);
    int (*disableProtection)(std::uint32_t ctrlIndex, const void* ldRef, const char* serverId,
                             const char* token);
    int (*setTransportReady)(std::uint32_t ctrlIndex, const void* ldRef, std::uint8_t value,
                             const char* serverId, const char* token);
    int (*clearTransportReady)(std::uint32_t ctrlIndex, const void* ldRef, const char* serverId,
                               const char* token);
    // The logical drive is given as a 32-bit number by value, where the transport-ready entries
    // before it take a pointer to a 4-byte reference. The sizes match but the forms do not, so a
    // pointer must not be passed in its place.
    int (*setVirtualDriveHidden)(std::uint32_t ctrlIndex, std::uint32_t refValue, std::uint8_t value,
                                 const char* serverId, const char* token);
    int (*clearVirtualDriveHidden)(std::uint32_t ctrlIndex, std::uint32_t refValue, std::uint8_t value,
                                   const char* serverId, const char* token);
    // Enclosures (list 4616; status buffers must hold 2048 and any length answered before)
    // and the energy pack.
    int (*getEnclosureList)(std::uint32_t ctrlIndex, void* enclList, const char* serverId, const char* token);
    // Allocates its list and leaves the release to freeEnclosureListExt, while getEnclosureList
    // fills a fixed 4616-byte buffer. A block from the caller's own memory must not be given to
    // the free entry.
    int (*getEnclosureListExt)(std::uint32_t ctrlIndex, void** enclList, const char* serverId,
                               const char* token);
    int (*freeEnclosureListExt)(void* enclList);
    // Sizing the buffer depends on earlier answers. A 2048-byte buffer is enough at first, but
    // once a status of, say, 3000 bytes has been answered, later calls need room for 3000. A
    // caller that reuses a fixed buffer has to keep this in mind.
    int (*getEnclosureStatus)(std::uint32_t ctrlIndex, std::uint16_t enclId, void* status,
                              const char* serverId, const char* token);
    int (*getEnclosureStatusExt)(std::uint32_t ctrlIndex, std::uint16_t enclId, void* status,
                                 const char* serverId, const char* token);
    int (*getBBUStatus)(std::uint32_t ctrlIndex, void* status, const char* serverId, const char* token);
    int (*getBBUCapacity)(std::uint32_t ctrlIndex, void* capacity, const char* serverId, const char* token);
    int (*getBBUDesignInfo)(std::uint32_t ctrlIndex, void* designInfo, const char* serverId,
                            const char* token);
    int (*startBBULearn)(std::uint32_t ctrlIndex, const char* serverId, const char* token);
    int (*getBBUProperties)(std::uint32_t ctrlIndex, void* properties, const char* serverId,
                            const char* token);
    int (*setBBUProperties)(std::uint32_t ctrlIndex, void* properties, const char* serverId,
                            const char* token);
    int (*setBBUSleep)(std::uint32_t ctrlIndex, const char* serverId, const char* token);
    // Hands over an allocated block, in contrast to the other energy-pack reads, which fill a
    // buffer of the caller. The block is released through freeBBUModes.
    int (*getBBUModes)(std::uint32_t ctrlIndex, void** modes, const char* serverId, const char* token);
    int (*freeBBUModes)(void* modes);
    // The buffer precedes the two 8-bit values here, whereas getPartitionInfo places its buffer
    // after them.
    int (*getBBUVpdInfo)(std::uint32_t ctrlIndex, void* vpd, std::uint8_t valueA, std::uint8_t valueB,
                         const char* serverId, const char* token);
    int (*getBBUTtyState)(std::uint32_t ctrlIndex, void* ttyState, const char* serverId, const char* token);
    // Configuration, foreign configurations (index 0xFF = all), reconstruction
    // (136-byte record), event log (info 20; list: count u32 at 0, 256-byte records from 8).
    // classLocale of getEventList: u16 locale, u8 0, s8 class, little-endian.
    int (*getConfigurationData)(std::uint32_t ctrlIndex, void** configData, const char* serverId,
                                const char* token);
    int (*freeConfigurationData)(void* configData);
    // Takes the configuration as const data and no ownership of it: a block obtained from
    // getConfigurationData still has to go to freeConfigurationData after this call. No size is
    // passed, so the extent must be readable from the data itself.
    int (*addConfigurationData)(std::uint32_t ctrlIndex, const void* configData, const char* serverId,
                                const char* token);
    int (*getConfigurationAllowedOptions)(std::uint32_t ctrlIndex, void* options, const char* serverId,
                                          const char* token);
    int (*clearConfiguration)(std::uint32_t ctrlIndex, std::uint8_t value, const char* serverId,
                              const char* token);
    int (*scanForeignConfig)(std::uint32_t ctrlIndex, void* scan, const char* serverId, const char* token);
    // Uses the foreign-configuration index, so scanForeignConfig comes first to learn what is
    // present. 0 selects the entry with index 0, while 0xFF applies the request to all of them, so
    // 0xFF must not be used as a marker for "none".
    int (*importForeignConfiguration)(std::uint32_t ctrlIndex, std::uint8_t configIndex, const char* serverId,
                                      const char* token);
    // Gives back an allocated configuration that belongs to freeConfigAfterImport, not to
    // freeConfigurationData. The two release entries have the same type, so mixing them up is not
    // caught when compiling.
    int (*readConfigAfterImport)(std::uint32_t ctrlIndex, std::uint8_t configIndex, void** configData,
                                 const char* serverId, const char* token);
    int (*freeConfigAfterImport)(void* configData);
    int (*clearForeignConfiguration)(std::uint32_t ctrlIndex, std::uint8_t configIndex, const char* serverId,
                                     const char* token);
    int (*performReconstruction)(std::uint32_t ctrlIndex, const void* reconRecord, std::uint8_t value,
                                 const char* serverId, const char* token);
    int (*getEventInfo)(std::uint32_t ctrlIndex, void* eventInfo, const char* serverId, const char* token);
    // Builds on getEventInfo for a starting sequence number. For locale 0xFFFF and class -2, the
    // class byte is 0xFE and classLocale becomes 0xFE00FFFF. In the answer, record n starts at 8 +
    // 256 * n, so a list of 10 records spans 2568 bytes; walk it by the count stored at offset 0,
    // not by the count requested.
    int (*getEventList)(std::uint32_t ctrlIndex, std::uint32_t startSeqNum, std::uint32_t classLocale,
                        std::uint32_t count, void** eventList, const char* serverId, const char* token);
    int (*freeEventList)(void* eventList);
    // TTY log and event-log clear.
    int (*readTTYLogInfo)(std::uint32_t ctrlIndex, std::uint16_t length, std::uint32_t offset, void* ttyLog,
                          const char* serverId, const char* token);
    // Clears the TTY log only in name and target of readTTYLogInfo; the event log has its own
    // entry, ctrlEventClear, with the same signature.
    int (*clearTTYLogInfo)(std::uint32_t ctrlIndex, const char* serverId, const char* token);
    int (*ctrlEventClear)(std::uint32_t ctrlIndex, const char* serverId, const char* token);
    // Repository services.
    void (*emptyEntry)(void);
    // Returns text instead of a status and needs no server id or token, so any result of another
    // entry can be passed to it directly. The parameter is unsigned, so a negative int status
    // arrives as a large number.
    const char* (*getErrorDesc)(std::uint32_t status);
    int (*getRepositoryVersion)(char** version);
    int (*getQDVersion)(void* version);
    int (*getDriverVersion)(std::uint32_t ctrlIndex, void* driverVersion, const char* serverId,
                            const char* token);
    // Takes no token and no controller index: the registration is made per server id, and the
    // callback tells controllers apart by the index inside the notice. The function must stay
    // loaded and callable for as long as it is registered.
    int (*registerEvtCallback)(CommandHelperEventCallback callback, const char* serverId);
    // Identifies the registration by a 16-bit id, not by the callback pointer, so the caller has
    // to keep that id for as long as it may want to unregister.
    int (*unRegisterEventCallBack)(std::uint16_t registrationId);
    int (*getDDInfo)(std::uint32_t ctrlIndex, void* ddInfo, const char* serverId, const char* token);
    int (*getSSDInfo)(std::uint32_t ctrlIndex, std::uint16_t deviceId, void* ssdInfo, const char* serverId,
                      const char* token);
    // Returns nothing, so a caller cannot learn whether the server id was known. Like
    // setRepositoryCacheMode and emptyEntry, it must not be called through a type that returns
    // int.
    void (*cleanUp)(const char* serverId);
    // Must come before controller entries are called with an added server's id, since an unknown
    // id is answered with 1043. The record is passed by non-const pointer, and unLoadServer takes
    // the same record type.
    int (*loadServer)(drovex::RemoteServerRecord* server);
    int (*unLoadServer)(drovex::RemoteServerRecord* server);
    int (*updateFrequentUsedData)(std::uint32_t ctrlIndex, const void* eventDetail, const char* serverId,
                                  const char* token);
    // Has no arguments, so a caller cannot restrict it to one server or controller;
    // updateFrequentUsedData is the form that names both.
    int (*updateVolatileData)(void);
    // Narrower than getCacheVersion: the counter belongs to one controller, opcode and key value
    // rather than to a whole server. Take the counter before reading the data it guards; taken
    // afterwards, it could already include a change that the data does not show.
    int (*getOpCodeUpdateCounter)(std::uint16_t ctrlIndex, std::uint32_t opcode, std::uint16_t keyValue,
                                  std::uint32_t* counter, const char* serverId, const char* token);
    void (*setRepositoryCacheMode)(std::uint8_t flag);
    // PCIe lanes (392); getLinkConfig answers 5 (no length is defined for it).
    int (*getLaneConnections)(std::uint32_t ctrlIndex, void* lanes, const char* serverId, const char* token);
    int (*getLinkConfig)(std::uint32_t ctrlIndex, void* linkConfig, const char* serverId, const char* token);
    int (*setLaneSpeed)(std::uint32_t ctrlIndex, std::uint8_t valueA, std::uint8_t valueB,
                        const char* serverId, const char* token);
    // The version of the server's cache: while it stays the same, a cached
    // read answers what it answered before (a change, an event or a stale
    // mark moves it on). 0 with the version; another status when the
    // server's reads are not all answered through that cache (a remote or
    // unknown server, a repository not initialised).
    int (*getCacheVersion)(std::uint64_t* version, const char* serverId);
};

// Number of positions in the table.
constexpr std::size_t kCommandHelperPositions = 188;

// Compares a member's byte offset with its position times the size of one function pointer, which
// works because the struct holds nothing but such pointers and so has no padding. With 8-byte
// pointers, position 12 must lie at offset 96. The #member operator puts the member name into the
// message, so a failed build names the entry that moved.
#define COMMAND_HELPER_POSITION(member, position)                                                            \
    static_assert(offsetof(_COMMAND_HELPER_INFO, member) == (position) * sizeof(void (*)()),                 \
                  "position of " #member " in _COMMAND_HELPER_INFO")
// Position 0 means offset 0, so the address of the table is also the address of its first entry.
COMMAND_HELPER_POSITION(getControllersList, 0);
COMMAND_HELPER_POSITION(getControllerGenName, 1);
COMMAND_HELPER_POSITION(getControllerInfo, 2);
COMMAND_HELPER_POSITION(getControllerProp, 3);
COMMAND_HELPER_POSITION(modifyControllerProp, 4);
COMMAND_HELPER_POSITION(getControllerTime, 5);
COMMAND_HELPER_POSITION(setControllerTime, 6);
COMMAND_HELPER_POSITION(getControllerPersonalityInfo, 7);
COMMAND_HELPER_POSITION(testAlarm, 8);
COMMAND_HELPER_POSITION(silenceAlarm, 9);
COMMAND_HELPER_POSITION(enableAlarm, 10);
COMMAND_HELPER_POSITION(disableAlarm, 11);
COMMAND_HELPER_POSITION(getAlarmState, 12);
// An entry inserted anywhere ahead of getPCIInfo would move it from offset 104 to 112 with 8-byte
// pointers, and this assertion would fail along with those of the members behind the insertion.
// Correct the struct in such a case, not the numbers here.
COMMAND_HELPER_POSITION(getPCIInfo, 13);
COMMAND_HELPER_POSITION(getControllerPCIOEMInfo, 14);
COMMAND_HELPER_POSITION(getControllerBIOSData, 15);
COMMAND_HELPER_POSITION(getMfcDefaults, 16);
COMMAND_HELPER_POSITION(getMfcMfg2, 17);
COMMAND_HELPER_POSITION(getControllerMFCMFG, 18);
// Reserved slots are asserted too, so removing one or adding another is noticed at the slot itself
// and not just at the next command.
COMMAND_HELPER_POSITION(reserved19, 19);
COMMAND_HELPER_POSITION(getControllerLockKey, 20);
COMMAND_HELPER_POSITION(reserved21, 21);
COMMAND_HELPER_POSITION(reserved22, 22);
COMMAND_HELPER_POSITION(reserved23, 23);
COMMAND_HELPER_POSITION(reserved24, 24);
COMMAND_HELPER_POSITION(reserved25, 25);
COMMAND_HELPER_POSITION(reserved26, 26);
COMMAND_HELPER_POSITION(getSASConnectors, 27);
COMMAND_HELPER_POSITION(getSasPhyList, 28);
COMMAND_HELPER_POSITION(getSasConfigMuxModeList, 29);
COMMAND_HELPER_POSITION(getControllerPhyConnectionsInfo, 30);
COMMAND_HELPER_POSITION(setControllerPhyLinkSpeed, 31);
COMMAND_HELPER_POSITION(getPatrolReadProperties, 32);
COMMAND_HELPER_POSITION(getPatrolReadPropertiesEXT, 33);
COMMAND_HELPER_POSITION(getPatrolReadStatus, 34);
COMMAND_HELPER_POSITION(getControllerPatrolReadStatusInfo, 35);
COMMAND_HELPER_POSITION(setPatrolReadProperties, 36);
COMMAND_HELPER_POSITION(setPatrolReadPropertiesEXT, 37);
COMMAND_HELPER_POSITION(startPatrolReadOperation, 38);
COMMAND_HELPER_POSITION(stopPatrolReadOperation, 39);
COMMAND_HELPER_POSITION(getCCScheduleProperties, 40);
COMMAND_HELPER_POSITION(getCCSchedulePropertiesEXT, 41);
COMMAND_HELPER_POSITION(setCCScheduleProperties, 42);
COMMAND_HELPER_POSITION(setCCSchedulePropertiesEXT, 43);
COMMAND_HELPER_POSITION(getCCScheduleStatus, 44);
COMMAND_HELPER_POSITION(flashFirmware, 45);
COMMAND_HELPER_POSITION(flashFirmwareUsingDCMD, 46);
COMMAND_HELPER_POSITION(resetController, 47);
COMMAND_HELPER_POSITION(enablePerfInfo, 48);
COMMAND_HELPER_POSITION(getKeyIDForDevice, 49);
COMMAND_HELPER_POSITION(getControllerSuggestedScurityKey, 50);
COMMAND_HELPER_POSITION(createKeyController, 51);
COMMAND_HELPER_POSITION(changeKeyController, 52);
COMMAND_HELPER_POSITION(authenticateKeyController, 53);
COMMAND_HELPER_POSITION(deleteKeyController, 54);
COMMAND_HELPER_POSITION(getPinnedCacheList, 55);
COMMAND_HELPER_POSITION(discardPinnedCache, 56);
COMMAND_HELPER_POSITION(getControllerAutoConfig, 57);
COMMAND_HELPER_POSITION(setControllerPersonalityInfo, 58);
COMMAND_HELPER_POSITION(getControllerProfileInfo, 59);
COMMAND_HELPER_POSITION(setControllerBehaviorMode, 60);
COMMAND_HELPER_POSITION(getControllerPersonalityModeSupportedParams, 61);
COMMAND_HELPER_POSITION(setControllerProfileInfo, 62);
// Exchanging two members of the same type, such as a start and a stop entry, would pass the
// compiler's type checks in every caller; the name-to-position pairs in this list are what detects
// it.
COMMAND_HELPER_POSITION(getPhysicalDevicesList, 63);
COMMAND_HELPER_POSITION(freePhysicalDevicesList, 64);
COMMAND_HELPER_POSITION(getPhysicalDeviceInfo, 65);
COMMAND_HELPER_POSITION(getPhysicalDeviceProgress, 66);
COMMAND_HELPER_POSITION(getPhysicalDeviceSerialNumber, 67);
COMMAND_HELPER_POSITION(getPhysicalDeviceTemperature, 68);
COMMAND_HELPER_POSITION(getPdSMARTInfo, 69);
COMMAND_HELPER_POSITION(makeGlobalHotSpare, 70);
COMMAND_HELPER_POSITION(makeDedicatedHotSpare, 71);
COMMAND_HELPER_POSITION(removeHotSpare, 72);
COMMAND_HELPER_POSITION(secureJBOD, 73);
COMMAND_HELPER_POSITION(setPDState, 74);
COMMAND_HELPER_POSITION(checkPhysicalDeviceIdEx, 75);
COMMAND_HELPER_POSITION(checkPhysicalDeviceId, 76);
COMMAND_HELPER_POSITION(startPhysicalDeviceLocate, 77);
COMMAND_HELPER_POSITION(stopPhysicalDeviceLocate, 78);
COMMAND_HELPER_POSITION(preparePhysicalDeviceRemoval, 79);
COMMAND_HELPER_POSITION(undoPhysicalDeviceRemoval, 80);
COMMAND_HELPER_POSITION(startPDClear, 81);
COMMAND_HELPER_POSITION(stopPDClear, 82);
COMMAND_HELPER_POSITION(startRebuild, 83);
COMMAND_HELPER_POSITION(stopRebuild, 84);
COMMAND_HELPER_POSITION(pauseRebuild, 85);
COMMAND_HELPER_POSITION(resumeRebuild, 86);
COMMAND_HELPER_POSITION(startCopyback, 87);
COMMAND_HELPER_POSITION(stopCopyback, 88);
COMMAND_HELPER_POSITION(pauseCopyback, 89);
COMMAND_HELPER_POSITION(resumeCopyback, 90);
COMMAND_HELPER_POSITION(startPhysicalDeviceErase, 91);
COMMAND_HELPER_POSITION(stopPhysicalDeviceErase, 92);
COMMAND_HELPER_POSITION(startPhysicalDeviceEraseReprovision, 93);
COMMAND_HELPER_POSITION(startPhysicalDeviceEraseRecovery, 94);
COMMAND_HELPER_POSITION(suspendPatrolReadOperation, 95);
COMMAND_HELPER_POSITION(resumePatrolReadOperation, 96);
COMMAND_HELPER_POSITION(formatPD, 97);
COMMAND_HELPER_POSITION(convertPDToEPD, 98);
COMMAND_HELPER_POSITION(getPDDistributionForPD, 99);
// Offsets scale with the pointer size: position 100 is byte 800 with 8-byte pointers and byte 400
// with 4-byte ones. The table can therefore be shared only between libraries of the same bitness
// within one process.
COMMAND_HELPER_POSITION(getLogicalDriveList, 100);
COMMAND_HELPER_POSITION(getLogicalDriveInfo, 101);
COMMAND_HELPER_POSITION(getLogicalDriveProgress, 102);
COMMAND_HELPER_POSITION(deleteLogicalDrive, 103);
COMMAND_HELPER_POSITION(getLDDistribution, 104);
COMMAND_HELPER_POSITION(getLDDistributionForLD, 105);
COMMAND_HELPER_POSITION(getPartitionInfo, 106);
COMMAND_HELPER_POSITION(getLDQueryList, 107);
COMMAND_HELPER_POSITION(freeLDQueryList, 108);
COMMAND_HELPER_POSITION(getLDsofPD, 109);
COMMAND_HELPER_POSITION(startLogicalDeviceErase, 110);
COMMAND_HELPER_POSITION(stopLogicalDeviceErase, 111);
COMMAND_HELPER_POSITION(startLogicalDriveLocate, 112);
COMMAND_HELPER_POSITION(stopLogicalDriveLocate, 113);
COMMAND_HELPER_POSITION(startLogicalDriveConsistencyCheck, 114);
COMMAND_HELPER_POSITION(stopLogicalDriveConsistencyCheck, 115);
COMMAND_HELPER_POSITION(pauseLogicalDriveConsistencyCheck, 116);
COMMAND_HELPER_POSITION(resumeLogicalDriveConsistencyCheck, 117);
COMMAND_HELPER_POSITION(startLogicalDriveInitialization, 118);
COMMAND_HELPER_POSITION(stopLogicalDriveInitialization, 119);
COMMAND_HELPER_POSITION(modifyLogicalDriveSettings, 120);
COMMAND_HELPER_POSITION(setLogicalDriveProperties, 121);
COMMAND_HELPER_POSITION(removeBlockedAccess, 122);
COMMAND_HELPER_POSITION(secureJBODDriveGroup, 123);
COMMAND_HELPER_POSITION(formatLD, 124);
COMMAND_HELPER_POSITION(getLdAllVfMap, 125);
COMMAND_HELPER_POSITION(getCacheDetails, 126);
COMMAND_HELPER_POSITION(getSSCDLDs, 127);
COMMAND_HELPER_POSITION(setSSCDLDs, 128);
COMMAND_HELPER_POSITION(freeSSCDLDs, 129);
COMMAND_HELPER_POSITION(disableProtection, 130);
COMMAND_HELPER_POSITION(setTransportReady, 131);
COMMAND_HELPER_POSITION(clearTransportReady, 132);
COMMAND_HELPER_POSITION(setVirtualDriveHidden, 133);
COMMAND_HELPER_POSITION(clearVirtualDriveHidden, 134);
COMMAND_HELPER_POSITION(getEnclosureList, 135);
COMMAND_HELPER_POSITION(getEnclosureListExt, 136);
COMMAND_HELPER_POSITION(freeEnclosureListExt, 137);
COMMAND_HELPER_POSITION(getEnclosureStatus, 138);
COMMAND_HELPER_POSITION(getEnclosureStatusExt, 139);
COMMAND_HELPER_POSITION(getBBUStatus, 140);
COMMAND_HELPER_POSITION(getBBUCapacity, 141);
COMMAND_HELPER_POSITION(getBBUDesignInfo, 142);
COMMAND_HELPER_POSITION(startBBULearn, 143);
COMMAND_HELPER_POSITION(getBBUProperties, 144);
COMMAND_HELPER_POSITION(setBBUProperties, 145);
COMMAND_HELPER_POSITION(setBBUSleep, 146);
COMMAND_HELPER_POSITION(getBBUModes, 147);
COMMAND_HELPER_POSITION(freeBBUModes, 148);
COMMAND_HELPER_POSITION(getBBUVpdInfo, 149);
COMMAND_HELPER_POSITION(getBBUTtyState, 150);
COMMAND_HELPER_POSITION(getConfigurationData, 151);
COMMAND_HELPER_POSITION(freeConfigurationData, 152);
COMMAND_HELPER_POSITION(addConfigurationData, 153);
COMMAND_HELPER_POSITION(getConfigurationAllowedOptions, 154);
COMMAND_HELPER_POSITION(clearConfiguration, 155);
COMMAND_HELPER_POSITION(scanForeignConfig, 156);
COMMAND_HELPER_POSITION(importForeignConfiguration, 157);
COMMAND_HELPER_POSITION(readConfigAfterImport, 158);
COMMAND_HELPER_POSITION(freeConfigAfterImport, 159);
COMMAND_HELPER_POSITION(clearForeignConfiguration, 160);
COMMAND_HELPER_POSITION(performReconstruction, 161);
COMMAND_HELPER_POSITION(getEventInfo, 162);
COMMAND_HELPER_POSITION(getEventList, 163);
COMMAND_HELPER_POSITION(freeEventList, 164);
COMMAND_HELPER_POSITION(readTTYLogInfo, 165);
COMMAND_HELPER_POSITION(clearTTYLogInfo, 166);
COMMAND_HELPER_POSITION(ctrlEventClear, 167);
// emptyEntry has a position like any other member, although its type returns nothing; removing it
// would shift the repository services behind it.
COMMAND_HELPER_POSITION(emptyEntry, 168);
COMMAND_HELPER_POSITION(getErrorDesc, 169);
COMMAND_HELPER_POSITION(getRepositoryVersion, 170);
COMMAND_HELPER_POSITION(getQDVersion, 171);
COMMAND_HELPER_POSITION(getDriverVersion, 172);
COMMAND_HELPER_POSITION(registerEvtCallback, 173);
COMMAND_HELPER_POSITION(unRegisterEventCallBack, 174);
COMMAND_HELPER_POSITION(getDDInfo, 175);
COMMAND_HELPER_POSITION(getSSDInfo, 176);
COMMAND_HELPER_POSITION(cleanUp, 177);
COMMAND_HELPER_POSITION(loadServer, 178);
COMMAND_HELPER_POSITION(unLoadServer, 179);
COMMAND_HELPER_POSITION(updateFrequentUsedData, 180);
COMMAND_HELPER_POSITION(updateVolatileData, 181);
COMMAND_HELPER_POSITION(getOpCodeUpdateCounter, 182);
COMMAND_HELPER_POSITION(setRepositoryCacheMode, 183);
COMMAND_HELPER_POSITION(getLaneConnections, 184);
COMMAND_HELPER_POSITION(getLinkConfig, 185);
COMMAND_HELPER_POSITION(setLaneSpeed, 186);
// The highest position, one below kCommandHelperPositions. An entry appended after getCacheVersion
// takes position 188, needs its own assertion here and raises the constant to 189; the existing
// positions stay as they are.
COMMAND_HELPER_POSITION(getCacheVersion, 187);
#undef COMMAND_HELPER_POSITION

// Catches what the single assertions cannot: a member added at the end without a position, which
// would leave the earlier offsets correct. With 8-byte pointers the table must be 188 * 8 = 1504
// bytes. It also fails if the constant is changed without the struct.
static_assert(sizeof(_COMMAND_HELPER_INFO) == kCommandHelperPositions * sizeof(void (*)()),
              "_COMMAND_HELPER_INFO holds one function pointer per position");
