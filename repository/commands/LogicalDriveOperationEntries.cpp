// Operations on logical drives: delete, erase, locate, consistency check,
// initialisation, settings and properties, blocked access, protection,
// transport, hiding, SSD-cache membership and format.
#include "repository/commands/Entries.h"
#include "repository/commands/EntrySupport.h"
#include "repository/commands/ListReads.h"

#include "repository/RepositoryStatus.h"
#include "utils/Logger.h"

#include "controllerlib/DcmdOpcodes.h"
#include "controllerlib/LibStatus.h"
#include "controllerlib/RecordAccess.h"
#include "controllerlib/records/LogicalDrive.h"

namespace repository::commands {

namespace {

namespace dcmd = drovex::dcmd;
namespace legacy = drovex::legacy;

// Erase mode for which startLogicalDeviceErase leaves mailbox bytes 5 to 7 zero.
constexpr uint8_t kEraseWithoutConfirmation = 0x80;
// Status that setVirtualDriveHidden returns to its caller without logging it as a failure.
constexpr int kHiddenAlreadySet = 120;

// Cached reads that a successful change to a logical drive makes stale. The four opcodes fill the
// StaleList, so a fifth needs a larger kMaxStale.
constexpr StaleList kLdReads{dcmd::kLdGetInfo, dcmd::kLdGetList, dcmd::kLdGetProgress, dcmd::kCfgRead};

// Describes a command without a data block that marks kLdReads stale on success. The path argument
// applies to the DCMD form only; a library form, where one is given, goes by library send.
EntrySpec ldCommand(const char* name, uint32_t opcode, drovex::LegacyCommand legacy = kNoLibraryForm,
                    const char* errorText = nullptr, Check check = Check::None,
                    Path path = Path::PassthroughSend)
{
    return sent(name, check, opcode, kNoData, path, legacy, kLdReads, errorText);
}

const EntrySpec kDeleteLogicalDrive = ldCommand("deleteLogicalDrive", dcmd::kLdDelete, legacy::kLdDelete);
const EntrySpec kStartLogicalDeviceErase = ldCommand("startLogicalDeviceErase", dcmd::kLdEraseStart,
                                                     kNoLibraryForm, nullptr, Check::None, Path::LibrarySend);
const EntrySpec kStopLogicalDeviceErase = ldCommand("stopLogicalDeviceErase", dcmd::kLdEraseStop);
// The two locate entries call sent directly and pass no stale list, so cached logical-drive reads
// stay valid after them.
const EntrySpec kStartLogicalDriveLocate = sent("startLogicalDriveLocate", Check::None, dcmd::kLdLocateStart,
                                                kNoData, Path::PassthroughSend, legacy::kLdLocateStart);
const EntrySpec kStopLogicalDriveLocate = sent("stopLogicalDriveLocate", Check::None, dcmd::kLdLocateStop,
                                               kNoData, Path::PassthroughSend, legacy::kLdLocateStop);
const EntrySpec kStartConsistencyCheck =
    ldCommand("startLogicalDriveConsistencyCheck", dcmd::kLdCcStart, legacy::kLdCcStart);
const EntrySpec kStopConsistencyCheck =
    ldCommand("stopLogicalDriveConsistencyCheck", dcmd::kLdCcStop, legacy::kLdCcStop);
// Pause and resume share one opcode; mailbox byte 4, set by the two functions below, tells them
// apart.
const EntrySpec kPauseConsistencyCheck =
    ldCommand("pauseLogicalDriveConsistencyCheck", dcmd::kLdCcPauseResume);
const EntrySpec kResumeConsistencyCheck =
    ldCommand("resumeLogicalDriveConsistencyCheck", dcmd::kLdCcPauseResume);
const EntrySpec kStartInitialization =
    ldCommand("startLogicalDriveInitialization", dcmd::kLdInitStart, legacy::kLdInitStart);
const EntrySpec kStopInitialization =
    ldCommand("stopLogicalDriveInitialization", dcmd::kLdInitStop, legacy::kLdInitStop);
// Sends the settings as data to the controller. Editions without pass-through get the same buffer
// through the library command instead.
const EntrySpec kModifyLogicalDriveSettings =
    sent("modifyLogicalDriveSettings", Check::None, dcmd::kLdSetProperties, kTo, Path::PassthroughSend,
         legacy::kLdSetProperties, kLdReads, "modifyLogicalDriveSettings failed for [CtrlId=%d] \n");
// Uses the library command of kModifyLogicalDriveSettings, but on every edition. The key 0 is only
// a placeholder argument here, as a library send is not a cached read.
const EntrySpec kSetLogicalDriveProperties =
    libraryOnly("setLogicalDriveProperties", Check::None, legacy::kLdSetProperties, Path::LibrarySend, 0,
                kLdReads, "setLogicalDriveProperties failed for [CtrlId=%d] \n");
const EntrySpec kRemoveBlockedAccess =
    ldCommand("removeBlockedAccess", dcmd::kLdRemoveBlockedAccess, kNoLibraryForm,
              "removeBlockedAccess failed for [CtrlId=%d] \n", Check::None, Path::LibrarySend);
const EntrySpec kSecureJBODDriveGroup =
    ldCommand("secureJBODDriveGroup", dcmd::kLdSecureDriveGroup, kNoLibraryForm,
              "secureJBODDriveGroup failed for [CtrlId=%d] \n", Check::LogicalDrive);
// A library command that travels by pass-through send, unlike the other library forms here, which
// use library send.
const EntrySpec kFormatLD = libraryOnly("formatLD", Check::None, legacy::kFormatLd, Path::PassthroughSend, 0,
                                        kLdReads, "formatLD failed for [CtrlId=%d] \n");
// Has its own stale list: the SSCD list and the drive information. The zeros end it early, so the
// drive list, progress and configuration reads stay cached.
const EntrySpec kSetSSCDLDs =
    sent("setSSCDLDs", Check::Controller, dcmd::kSscdSetLds, kTo, Path::LibrarySend, kNoLibraryForm,
         {dcmd::kSscdGetLds, dcmd::kLdGetInfo, 0, 0}, "setSSCDLDs failed for [CtrlId=%d] \n");
const EntrySpec kDisableProtection =
    ldCommand("disableProtection", dcmd::kLdDisableProtection, kNoLibraryForm,
              "disableProtection failed for [CTRL_ID = %d; rval = %u] \n");
const EntrySpec kSetTransportReady =
    ldCommand("setTransportReady", dcmd::kLdSetTransportReady, kNoLibraryForm,
              "setTransportReady failed for [CTRL_ID = %d; nRetVal = %u] \n");
const EntrySpec kClearTransportReady =
    ldCommand("clearTransportReady", dcmd::kLdClearTransportReady, kNoLibraryForm,
              "clearTransportReady failed for [CTRL_ID = %d; nRetVal = %u] \n");
// Its error text is logged by the entry: not for status 120.
const EntrySpec kSetVirtualDriveHidden =
    ldCommand("setVirtualDriveHidden", dcmd::kLdSetHidden, kNoLibraryForm, nullptr, Check::LogicalDrive);
const EntrySpec kClearVirtualDriveHidden =
    ldCommand("clearVirtualDriveHidden", dcmd::kLdClearHidden, kNoLibraryForm,
              "clearVirtualDriveHidden failed for [CTRL_ID = %d; nRetVal = %u] \n", Check::LogicalDrive);

// Target id and sequence number in mailbox byte 0 / bytes 2-3 and parameter
// byte 2 / bytes 0-1.
Arguments targetAndSequence(uint8_t targetId, uint16_t seqNum)
{
    // Fills both forms at once, so the caller need not know which one the edition will use. For
    // target 5 and sequence 9, the mailbox gets 5 at byte 0 and 9 at bytes 2-3, while the
    // parameters get 9 at bytes 0-1 and 5 at byte 2.
    return Arguments().mbox8(0, targetId).mbox16(2, seqNum).param16(0, seqNum).param8(2, targetId);
}

// A 4-byte logical-drive reference in mailbox bytes 0-3.
Arguments reference(uint16_t targetId, uint16_t seqNum)
{
    // Sets no parameter bytes, so an entry with a library form must add them itself, as
    // modifyLogicalDriveSettings does.
    return Arguments().mbox16(0, targetId).mbox16(2, seqNum);
}

// Reads target id and sequence number together as one 32-bit value, which callers put back
// unchanged into mailbox bytes 0-3. The pointer must not be null; the callers check it first.
uint32_t referenceValue(const void* ldRef)
{
    return drovex::ConstRecord(ldRef, drovex::ldref::kSize).u32(0);
}

// Shortcut for entries that carry no data block: everything the controller needs is in the mailbox
// or parameter bytes.
int runLd(const EntrySpec& spec, uint32_t ctrlIndex, const Arguments& args, const char* serverId,
          const char* token)
{
    return runEntry(spec, ctrlIndex, nullptr, 0, args, serverId, token);
}

// Reads the 384-byte information record of a logical drive.
int readLdInfo(uint32_t ctrlIndex, uint8_t targetId, uint8_t* ldInfo, const char* serverId, const char* token)
{
    return getLogicalDriveInfo(ctrlIndex, targetId, ldInfo, serverId, token);
}

} // namespace

// The reference (target id, sequence number) comes from the drive's own record.
// An entry of the command table: its parameters are those the library's table fixes.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
int deleteLogicalDrive(uint32_t ctrlIndex, uint8_t targetId, uint8_t value, const char* serverId,
                       const char* token)
{
    utils::formatted_log_t(utils::FUNCTION_ENTRY, " %1% \n") % kDeleteLogicalDrive.name;
    uint8_t ldInfo[drovex::ldinfo::kSize] = {};
    // The record is read before the target is resolved, so a failed read ends the call with its
    // own status and no delete is sent.
    int status = readLdInfo(ctrlIndex, targetId, ldInfo, serverId, token);
    if (status != STATUS_SUCCESS) {
        return status;
    }
    Target target;
    status = resolve(Check::None, ctrlIndex, 0, serverId, token, target);
    if (status != STATUS_SUCCESS) {
        return status;
    }
    const drovex::ConstRecord info(ldInfo, sizeof(ldInfo));
    Arguments args;
    // The first four bytes of the record go to the mailbox as the drive reference. The library
    // form takes the same target id and sequence number as separate fields, and the value travels
    // in the mailbox only.
    args.mbox32(0, info.u32(0))
        .mbox8(4, value)
        .param8(2, info.u8(drovex::ldinfo::kTargetId.offset))
        .param16(0, info.u16(drovex::ldinfo::kSequence.offset));
    // The target is already resolved, so runResolved is used; runEntry would resolve it a second
    // time.
    return runResolved(kDeleteLogicalDrive, target, nullptr, 0, args);
}

// Starts an erase after looking up the drive's current sequence number, which the caller does not
// supply. Unlike in deleteLogicalDrive, the target is resolved first, so an invalid controller or
// server is answered before the information read, and without the log line at the end.
int startLogicalDeviceErase(uint32_t ctrlIndex, uint8_t targetId, uint8_t mode, uint8_t value,
                            const char* serverId, const char* token)
{
    utils::formatted_log_t(utils::FUNCTION_ENTRY, " %1% \n") % kStartLogicalDeviceErase.name;
    Target target;
    int status = resolve(Check::None, ctrlIndex, 0, serverId, token, target);
    if (status != STATUS_SUCCESS) {
        return status;
    }
    uint8_t ldInfo[drovex::ldinfo::kSize] = {};
    status = readLdInfo(ctrlIndex, targetId, ldInfo, serverId, token);
    if (status == STATUS_SUCCESS) {
        const uint16_t seqNum =
            drovex::ConstRecord(ldInfo, sizeof(ldInfo)).u16(drovex::ldinfo::kSequence.offset);
        Arguments args;
        args.mbox16(0, targetId).mbox16(2, seqNum).mbox8(4, mode);
        // Every mode but 0x80 carries the two confirmation bytes at 5 and 6 and the value at 7.
        // With 0x80 the value argument is ignored.
        if (mode != kEraseWithoutConfirmation) {
            args.mbox8(5, dcmd::kEraseConfirmation[0]).mbox8(6, dcmd::kEraseConfirmation[1]).mbox8(7, value);
        }
        status = runResolved(kStartLogicalDeviceErase, target, nullptr, 0, args);
    }
    // Covers both a failed information read and a failed erase command. The entry's spec has no
    // error text, so the failure is logged here once, with the drive id that the common text
    // cannot carry.
    if (status != STATUS_SUCCESS) {
        utils::formatted_log_t(utils::ERROR,
                               "startLogicalDeviceErase failed for [CtrlId=%d] : LD_ID =%d \n") %
            ctrlIndex % static_cast<unsigned>(targetId);
    }
    return status;
}

// The caller supplies the sequence number here, so no information record is read first.
int stopLogicalDeviceErase(uint32_t ctrlIndex, uint16_t targetId, uint16_t seqNum, const char* serverId,
                           const char* token)
{
    return runLd(kStopLogicalDeviceErase, ctrlIndex, reference(targetId, seqNum), serverId, token);
}

// Locating needs no sequence number, so mailbox bytes 2-3 carry the value instead. The library
// form has one byte for the target id, at parameter 2, and takes the value at parameter 8.
int startLogicalDriveLocate(uint32_t ctrlIndex, uint16_t targetId, uint8_t value, const char* serverId,
                            const char* token)
{
    return runLd(kStartLogicalDriveLocate, ctrlIndex,
                 Arguments()
                     .mbox16(0, targetId)
                     .mbox16(2, value)
                     .param8(2, static_cast<uint8_t>(targetId))
                     .param8(8, value),
                 serverId, token);
}

// Only the target id is sent; mailbox bytes 2-3, which hold the value when locating starts, stay
// zero.
int stopLogicalDriveLocate(uint32_t ctrlIndex, uint16_t targetId, const char* serverId, const char* token)
{
    return runLd(kStopLogicalDriveLocate, ctrlIndex,
                 Arguments().mbox16(0, targetId).param8(2, static_cast<uint8_t>(targetId)), serverId, token);
}

// Either form may be sent, depending on the edition, so the mailbox and the parameter bytes are
// both filled.
int startLogicalDriveConsistencyCheck(uint32_t ctrlIndex, uint8_t targetId, uint16_t seqNum,
                                      const char* serverId, const char* token)
{
    return runLd(kStartConsistencyCheck, ctrlIndex, targetAndSequence(targetId, seqNum), serverId, token);
}

int stopLogicalDriveConsistencyCheck(uint32_t ctrlIndex, uint8_t targetId, uint16_t seqNum,
                                     const char* serverId, const char* token)
{
    return runLd(kStopConsistencyCheck, ctrlIndex, targetAndSequence(targetId, seqNum), serverId, token);
}

// The 0 in mailbox byte 4 means pause. It is written out although the mailbox starts as zeros,
// because this byte is the only difference from resume.
int pauseLogicalDriveConsistencyCheck(uint32_t ctrlIndex, uint16_t targetId, uint16_t seqNum,
                                      const char* serverId, const char* token)
{
    return runLd(kPauseConsistencyCheck, ctrlIndex, reference(targetId, seqNum).mbox8(4, 0), serverId, token);
}

// Same frame as pause, but with 1 in mailbox byte 4.
int resumeLogicalDriveConsistencyCheck(uint32_t ctrlIndex, uint16_t targetId, uint16_t seqNum,
                                       const char* serverId, const char* token)
{
    return runLd(kResumeConsistencyCheck, ctrlIndex, reference(targetId, seqNum).mbox8(4, 1), serverId,
                 token);
}

// The value is stored twice, at mailbox byte 4 for the DCMD form and at parameter byte 8 for the
// library form; a change to one must be made to the other.
int startLogicalDriveInitialization(uint32_t ctrlIndex, uint8_t targetId, uint16_t seqNum, uint8_t value,
                                    const char* serverId, const char* token)
{
    return runLd(kStartInitialization, ctrlIndex,
                 targetAndSequence(targetId, seqNum).mbox8(4, value).param8(8, value), serverId, token);
}

// The one entry here that calls withDcmd: its parameter bytes go along with the DCMD frame too,
// not only with the library form.
int stopLogicalDriveInitialization(uint32_t ctrlIndex, uint8_t targetId, uint16_t seqNum,
                                   const char* serverId, const char* token)
{
    return runLd(kStopInitialization, ctrlIndex, targetAndSequence(targetId, seqNum).withDcmd(), serverId,
                 token);
}

// The mailbox takes the full 16-bit target id, the parameter block only its low byte. The buffer
// must hold ldproperties::kSize bytes, since that length is sent in both forms.
int modifyLogicalDriveSettings(uint32_t ctrlIndex, uint16_t targetId, uint16_t seqNum, void* settings,
                               const char* serverId, const char* token)
{
    return runEntry(kModifyLogicalDriveSettings, ctrlIndex, settings, drovex::ldproperties::kSize,
                    reference(targetId, seqNum).param16(0, seqNum).param8(2, static_cast<uint8_t>(targetId)),
                    serverId, token);
}

// Takes no target id or sequence number as arguments: both are copied from the properties record
// into the parameter bytes. The null check has to come before that read, and it returns without
// validation or logging. No mailbox bytes are set, as the entry has no DCMD form.
int setLogicalDriveProperties(uint32_t ctrlIndex, void* properties, const char* serverId, const char* token)
{
    if (properties == nullptr) {
        return drovex::kStatusInvalidParameter;
    }
    const drovex::ConstRecord record(properties, drovex::ldproperties::kSize);
    return runEntry(kSetLogicalDriveProperties, ctrlIndex, properties, drovex::ldproperties::kSize,
                    Arguments()
                        .param8(2, record.u8(drovex::ldproperties::kTargetId.offset))
                        .param16(0, record.u16(drovex::ldproperties::kSequence.offset)),
                    serverId, token);
}

// Combines two sources: the target id comes from the argument, while only the sequence number is
// taken from the reference. A target id stored in the reference is not looked at.
int removeBlockedAccess(uint32_t ctrlIndex, uint16_t targetId, const void* ldRef, const char* serverId,
                        const char* token)
{
    if (ldRef == nullptr) {
        return drovex::kStatusInvalidParameter;
    }
    const uint16_t seqNum =
        drovex::ConstRecord(ldRef, drovex::ldref::kSize).u16(drovex::ldref::kSequence.offset);
    return runLd(kRemoveBlockedAccess, ctrlIndex, reference(targetId, seqNum), serverId, token);
}

int secureJBODDriveGroup(uint32_t ctrlIndex, const void* ldRef, const char* serverId, const char* token)
{
    if (ldRef == nullptr) {
        return drovex::kStatusInvalidParameter;
    }
    // The whole reference goes to the mailbox, and its low byte becomes the id that
    // Check::LogicalDrive validates. For 0x00070003 the mailbox gets the full value and id 3 is
    // checked; without the id call the check would see 0.
    const uint32_t ref = referenceValue(ldRef);
    return runLd(kSecureJBODDriveGroup, ctrlIndex, Arguments().mbox32(0, ref).id(static_cast<uint8_t>(ref)),
                 serverId, token);
}

// Names no drive: the mailbox and parameter bytes all stay zero, and the controller index is the
// only selection.
int formatLD(uint32_t ctrlIndex, const char* serverId, const char* token)
{
    return runLd(kFormatLD, ctrlIndex, Arguments(), serverId, token);
}

// Both the outer pointer and the list it points to must be set. The call only reads the pointer
// and never replaces or frees the list here.
int setSSCDLDs(uint32_t ctrlIndex, void** sscdList, const char* serverId, const char* token)
{
    if (sscdList == nullptr || *sscdList == nullptr) {
        return drovex::kStatusInvalidParameter;
    }
    // The list's own first field is its length: a value no list can have is refused.
    const uint32_t length = drovex::ConstRecord(*sscdList, 4).u32(0);
    // Lengths 0 to 3 could not even hold the length field, and 16777216 is the largest accepted.
    // The caller's block must really be as long as its field says, because that length is passed
    // on as the data size.
    if (length < 4 || length > kMaxListBytes) {
        return drovex::kStatusInvalidParameter;
    }
    return runEntry(kSetSSCDLDs, ctrlIndex, *sscdList, length, Arguments(), serverId, token);
}

// Needs only the reference, sent unchanged; the spec has no check of its own for the target id.
int disableProtection(uint32_t ctrlIndex, const void* ldRef, const char* serverId, const char* token)
{
    if (ldRef == nullptr) {
        return drovex::kStatusInvalidParameter;
    }
    return runLd(kDisableProtection, ctrlIndex, Arguments().mbox32(0, referenceValue(ldRef)), serverId,
                 token);
}

// Mailbox bytes 0-3 hold the reference and byte 4 the value, the same layout that
// setVirtualDriveHidden uses.
int setTransportReady(uint32_t ctrlIndex, const void* ldRef, uint8_t value, const char* serverId,
                      const char* token)
{
    if (ldRef == nullptr) {
        return drovex::kStatusInvalidParameter;
    }
    return runLd(kSetTransportReady, ctrlIndex, Arguments().mbox32(0, referenceValue(ldRef)).mbox8(4, value),
                 serverId, token);
}

// Counterpart of setTransportReady under its own opcode, so no value is needed and byte 4 stays
// zero.
int clearTransportReady(uint32_t ctrlIndex, const void* ldRef, const char* serverId, const char* token)
{
    if (ldRef == nullptr) {
        return drovex::kStatusInvalidParameter;
    }
    return runLd(kClearTransportReady, ctrlIndex, Arguments().mbox32(0, referenceValue(ldRef)), serverId,
                 token);
}

// Takes the reference as a number instead of a pointer, so there is no null case. Its low 16 bits
// are the id to validate: 0x00020005 checks drive 5.
int setVirtualDriveHidden(uint32_t ctrlIndex, uint32_t refValue, uint8_t value, const char* serverId,
                          const char* token)
{
    const int status = runLd(
        kSetVirtualDriveHidden, ctrlIndex,
        Arguments().mbox32(0, refValue).mbox8(4, value).id(static_cast<uint16_t>(refValue)), serverId, token);
    // The spec has no error text, because runEntry would log every status other than 0. Logging
    // here leaves out 120, which the caller still receives.
    if (status != STATUS_SUCCESS && status != kHiddenAlreadySet) {
        logFailure("setVirtualDriveHidden failed for [CTRL_ID = %d; nRetVal = %u] \n", ctrlIndex, status);
    }
    return status;
}

// Sends the same layout as setVirtualDriveHidden, but with error text in its spec, so runEntry
// logs every non-zero status, 120 included.
int clearVirtualDriveHidden(uint32_t ctrlIndex, uint32_t refValue, uint8_t value, const char* serverId,
                            const char* token)
{
    return runLd(kClearVirtualDriveHidden, ctrlIndex,
                 Arguments().mbox32(0, refValue).mbox8(4, value).id(static_cast<uint16_t>(refValue)),
                 serverId, token);
}

} // namespace repository::commands
