/*
 * Gives names to the 32-bit operation codes that select a controller command, so that the command
 * table can be written without bare numbers. The top byte is the same throughout a section: 0x01
 * for controller, 0x02 for physical drives, 0x03 for logical drives and so on up to 0x0C for PCIe
 * lanes. The lower bytes separate the operations, but not by one uniform scheme, so each code has
 * to be compared as a full 32-bit value. Some codes cover several actions, and then the mailbox
 * bytes or the data length complete the choice.
 */
#pragma once

// DCMD operation codes (DcmdFrame::opcode) that the command table sends.

#include <cstdint>

namespace drovex {
namespace dcmd {

// Controller
constexpr std::uint32_t kCtrlGetInfo = 0x01010000;
constexpr std::uint32_t kCtrlGetProperties = 0x01020100;
constexpr std::uint32_t kCtrlSetProperties = 0x01020200;
constexpr std::uint32_t kAlarmGet = 0x01030100;
constexpr std::uint32_t kAlarmEnable = 0x01030200;
constexpr std::uint32_t kAlarmDisable = 0x01030300;
constexpr std::uint32_t kAlarmSilence = 0x01030400;
constexpr std::uint32_t kAlarmTest = 0x01030500;
// The answer is described by EventSequenceInfo: five 32-bit sequence numbers, 20 bytes, also
// reached through library command 7/0.
constexpr std::uint32_t kEventGetInfo = 0x01040100;
constexpr std::uint32_t kEventClear = 0x01040200;
// EventFilter narrows this read: locale 0xFFFF together with class -1 lets everything through,
// progress events included.
constexpr std::uint32_t kEventGetList = 0x01040300;
constexpr std::uint32_t kPatrolReadGetStatus = 0x01070100;
constexpr std::uint32_t kPatrolReadGetProperties = 0x01070200;
constexpr std::uint32_t kPatrolReadSetProperties = 0x01070300;
constexpr std::uint32_t kPatrolReadStart = 0x01070400;
constexpr std::uint32_t kPatrolReadStop = 0x01070500;
// Suspend and resume share this code, unlike start and stop above, so the opcode alone does not
// tell which of the two is requested.
constexpr std::uint32_t kPatrolReadSuspendResume = 0x01070600;
// Get and set differ only in the lowest byte here (0x01 and 0x02), while the controller property
// pair differs in the byte above it. A set code therefore cannot be derived from its get code by a
// fixed step.
constexpr std::uint32_t kCtrlGetTime = 0x01080101;
constexpr std::uint32_t kCtrlSetTime = 0x01080102;
constexpr std::uint32_t kTtyLogClear = 0x01090100;
constexpr std::uint32_t kTtyLogRead = 0x01090200;
constexpr std::uint32_t kEnergyPackTtyState = 0x010A0100;
constexpr std::uint32_t kCtrlGetBiosData = 0x010C0100;
constexpr std::uint32_t kMfcGetDefaults = 0x010E0201;
constexpr std::uint32_t kMfcGetMfg = 0x010E0301;
// Differs from kMfcGetMfg only in the last digit, so a comparison that drops the low byte would
// confuse the two.
constexpr std::uint32_t kMfcGetMfg2 = 0x010E0302;
constexpr std::uint32_t kCtrlGetPciOemInfo = 0x010E0400;
constexpr std::uint32_t kGxAccepted010E0101 = 0x010E0101; // accepted by the GX editions
constexpr std::uint32_t kFlashOpen = 0x010F0100;
constexpr std::uint32_t kFlashDownload = 0x010F0200;
constexpr std::uint32_t kFlashCommit = 0x010F0300;
constexpr std::uint32_t kFlashClose = 0x010F0400;
constexpr std::uint32_t kGxAccepted01130000 = 0x01130000; // accepted by the GX editions
constexpr std::uint32_t kCcScheduleGetStatus = 0x01140100;
constexpr std::uint32_t kCcScheduleGetProperties = 0x01140200;
constexpr std::uint32_t kCcScheduleSetProperties = 0x01140300;
constexpr std::uint32_t kSecurityCreateKey = 0x01150100;
constexpr std::uint32_t kSecurityGetSuggestedKey = 0x01150200;
constexpr std::uint32_t kSecurityGetKeyId = 0x01150301;
constexpr std::uint32_t kSecurityChangeKey = 0x01150700;
constexpr std::uint32_t kSecurityAuthenticateKey = 0x01150800;
constexpr std::uint32_t kSecurityDeleteKey = 0x01150900;
constexpr std::uint32_t kPerfInfoEnable = 0x01170500;
constexpr std::uint32_t kCacheGetDetails = 0x01170600;
constexpr std::uint32_t kPersonalityGet = 0x011C0100;
// Two requests travel under this code, so a lookup or filter has to check the length as well as
// the opcode. Sending the wrong length selects the other request rather than a variant of the same
// one.
constexpr std::uint32_t kPersonalitySet = 0x011C0200; // length 0: personality; length 24: profile
constexpr std::uint32_t kProfileGetList = 0x011C0300;

// Physical drives
constexpr std::uint32_t kPdGetList = 0x02010000;
constexpr std::uint32_t kPdGetInfo = 0x02020000;
constexpr std::uint32_t kPdGetSmart = 0x02020100;
constexpr std::uint32_t kPdSetState = 0x02030100;
constexpr std::uint32_t kPdRebuildStart = 0x02040100;
constexpr std::uint32_t kPdRebuildStop = 0x02040200;
constexpr std::uint32_t kPdClearStart = 0x02050100;
constexpr std::uint32_t kPdClearStop = 0x02050200;
constexpr std::uint32_t kPdGetProgress = 0x02060000;
constexpr std::uint32_t kPdLocateStart = 0x02070100;
constexpr std::uint32_t kPdLocateStop = 0x02070200;
constexpr std::uint32_t kPdPrepareRemoval = 0x02090100;
constexpr std::uint32_t kPdUndoRemoval = 0x02090200;
constexpr std::uint32_t kPdCopybackStart = 0x020B0100;
constexpr std::uint32_t kPdCopybackStop = 0x020B0200;
constexpr std::uint32_t kPdEraseRecovery = 0x020C0100;
constexpr std::uint32_t kPdEraseReprovision = 0x020C0300;
constexpr std::uint32_t kPdSecureJbod = 0x020C0500;
// Lies outside the 0x0204 group that holds rebuild start and stop, so matching on the upper 16
// bits does not find all rebuild commands.
constexpr std::uint32_t kPdRebuildPauseResume = 0x020E0100;  // mbox[4]: 0 pause, 1 resume
constexpr std::uint32_t kPdCopybackPauseResume = 0x020E0200; // mbox[4]: 0 pause, 1 resume
// The start needs kEraseConfirmation in the mailbox: byte 5 is 0xA5 and byte 6 is 0x5A.
constexpr std::uint32_t kPdEraseStart = 0x020F0100;
constexpr std::uint32_t kPdEraseStop = 0x020F0200;

// Logical drives
constexpr std::uint32_t kLdGetList = 0x03010000;
constexpr std::uint32_t kLdGetQueryList = 0x03010100;
constexpr std::uint32_t kLdGetInfo = 0x03020000;
constexpr std::uint32_t kLdGetProperties = 0x03030000;
constexpr std::uint32_t kLdSetProperties = 0x03040000;
// From here to kLdClearTransportReady the low byte carries the difference. Masking it off turns
// 0x03040030 into 0x03040000, which is kLdSetProperties, a different command.
constexpr std::uint32_t kLdRemoveBlockedAccess = 0x03040010;
constexpr std::uint32_t kLdSetHidden = 0x03040020;
constexpr std::uint32_t kLdClearHidden = 0x03040030;
constexpr std::uint32_t kLdSetTransportReady = 0x03040070;
constexpr std::uint32_t kLdClearTransportReady = 0x03040080;
constexpr std::uint32_t kLdCcStart = 0x03050100;
constexpr std::uint32_t kLdCcStop = 0x03050200;
constexpr std::uint32_t kLdInitStart = 0x03060100;
constexpr std::uint32_t kLdInitStop = 0x03060200;
constexpr std::uint32_t kLdReconstruct = 0x03070100;
constexpr std::uint32_t kLdGetProgress = 0x03080000;
constexpr std::uint32_t kLdDelete = 0x03090000;
constexpr std::uint32_t kLdLocateStart = 0x030A0100;
constexpr std::uint32_t kLdLocateStop = 0x030A0200;
constexpr std::uint32_t kLdSecureDriveGroup = 0x030C0000;
constexpr std::uint32_t kPinnedCacheGetList = 0x030D0000;
constexpr std::uint32_t kPinnedCacheDiscard = 0x030D0100;
constexpr std::uint32_t kSscdSetLds = 0x03100100;
constexpr std::uint32_t kSscdGetLds = 0x03100200;
// Kept apart from consistency check start and stop, which are in group 0x0305; mailbox byte 4 must
// be set on purpose, since a zeroed mailbox means pause.
constexpr std::uint32_t kLdCcPauseResume = 0x03120200; // mbox[4]: 0 pause, 1 resume
// Takes the same two confirmation bytes as the physical drive erase, in mailbox bytes 5 and 6.
constexpr std::uint32_t kLdEraseStart = 0x03130100;
constexpr std::uint32_t kLdEraseStop = 0x03130200;
constexpr std::uint32_t kLdDisableProtection = 0x03140100;
constexpr std::uint32_t kLdGetAllVfMap = 0x03150200;

// Configuration
constexpr std::uint32_t kCfgRead = 0x04010000;
constexpr std::uint32_t kCfgAdd = 0x04020000;
constexpr std::uint32_t kCfgClear = 0x04030000;
constexpr std::uint32_t kCfgMakeSpare = 0x04040000;
constexpr std::uint32_t kCfgRemoveSpare = 0x04050000;
constexpr std::uint32_t kCfgForeignScan = 0x04060100;
constexpr std::uint32_t kCfgForeignPreview = 0x04060300;
constexpr std::uint32_t kCfgForeignImport = 0x04060400;
constexpr std::uint32_t kCfgForeignClear = 0x04060500;
constexpr std::uint32_t kCfgAllowedOptions = 0x04070000;
// Reads and changes share this code, so it cannot be classed as read-only by opcode: the selector
// in the first four mailbox bytes decides, and a value of 1 alters the behaviour mode.
constexpr std::uint32_t kCfgAutoConfig =
    0x04070100; // mbox[0-3]: 0 read, 1 set behaviour mode, 3 supported parameters
constexpr std::uint32_t kCfgConvertToEpd = 0x04070200;

// Energy pack
constexpr std::uint32_t kBbuGetStatus = 0x05010000;
constexpr std::uint32_t kBbuGetCapacity = 0x05020000;
constexpr std::uint32_t kBbuGetDesignInfo = 0x05030000;
constexpr std::uint32_t kBbuLearn = 0x05040000;
constexpr std::uint32_t kBbuGetProperties = 0x05050100;
constexpr std::uint32_t kBbuSetProperties = 0x05050200;
constexpr std::uint32_t kBbuSleep = 0x05060100;
constexpr std::uint32_t kBbuGetModes = 0x05070100;
constexpr std::uint32_t kBbuGetVpd = 0x05070200;

// SAS, PHYs, lanes
constexpr std::uint32_t kSasGetPhyList = 0x07010000;
constexpr std::uint32_t kSasGetMuxModes = 0x07020100;
constexpr std::uint32_t kSasGetConnectors = 0x07030000;
constexpr std::uint32_t kGxAccepted07040000 = 0x07040000; // accepted by the GX editions
constexpr std::uint32_t kSasSetPhyLinkSpeed = 0x07050000;

// Enclosures
constexpr std::uint32_t kEnclGetList = 0x09010000;

// PCIe lanes
constexpr std::uint32_t kLaneGetConnections = 0x0C010000;
constexpr std::uint32_t kLaneGetLinkConfig = 0x0C020000;
constexpr std::uint32_t kLaneSetSpeed = 0x0C040000;

// The fixed two bytes a controller requires in mailbox bytes 5 and 6 of a
// drive or logical-drive erase start.
constexpr std::uint8_t kEraseConfirmation[2] = {0xA5, 0x5A};

} // namespace dcmd
} // namespace drovex
