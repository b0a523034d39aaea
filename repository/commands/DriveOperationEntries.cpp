// Operations on one physical drive: hot spares, state, locate, removal,
// clear, rebuild, copyback, erase, format, secure and conversion. Every one
// validates its device id against the drive list and sends uncached.
#include "repository/commands/Entries.h"
#include "repository/commands/EntrySupport.h"

#include "repository/RepositoryStatus.h"
#include "utils/Logger.h"

#include "controllerlib/DcmdOpcodes.h"
#include "controllerlib/LibStatus.h"
#include "controllerlib/RecordAccess.h"
#include "controllerlib/records/PhysicalDrive.h"

namespace repository::commands {

namespace {

namespace dcmd = drovex::dcmd;
namespace legacy = drovex::legacy;

namespace spare = drovex::sparerecord;
namespace legacyspare = drovex::legacydedicatedspare;

// Spare record (data of the make-spare DCMD): dev, seq, flags, array count, array references.
// Library form of a dedicated spare: count, then the references from byte 1.
constexpr uint8_t kMaxSpareArrays = spare::kMaxArrays;

// The cached reads that a drive operation outdates: the drive's information, its progress, the
// drive list and the configuration. The locate entries leave this list out.
constexpr StaleList kDriveReads{dcmd::kPdGetInfo, dcmd::kPdGetProgress, dcmd::kPdGetList, dcmd::kCfgRead};

// Shorthand for the common case: drive check, no data, pass-through and kDriveReads as the stale
// list. An entry that differs in one of these, such as the spares (data), locate (no stale list)
// or the erase start (path), calls sent itself.
EntrySpec driveCommand(const char* name, uint32_t opcode, drovex::LegacyCommand legacy = kNoLibraryForm,
                       const char* errorText = nullptr)
{
    return sent(name, Check::Drive, opcode, kNoData, Path::PassthroughSend, legacy, kDriveReads, errorText);
}

// Both make-spare entries use the same DCMD opcode. The record built in makeSpare tells them apart
// there, while the library form has a separate command for each.
const EntrySpec kMakeGlobalHotSpare = sent("makeGlobalHotSpare", Check::Drive, dcmd::kCfgMakeSpare, kTo,
                                           Path::PassthroughSend, legacy::kPdMakeGlobalSpare, kDriveReads);
const EntrySpec kMakeDedicatedHotSpare =
    sent("makeDedicatedHotSpare", Check::Drive, dcmd::kCfgMakeSpare, kTo, Path::PassthroughSend,
         legacy::kPdMakeDedicatedSpare, kDriveReads);
const EntrySpec kRemoveHotSpare =
    driveCommand("removeHotSpare", dcmd::kCfgRemoveSpare, legacy::kPdRemoveSpare);
const EntrySpec kSecureJBOD =
    driveCommand("secureJBOD", dcmd::kPdSecureJbod, kNoLibraryForm, "secureJBOD failed for [CtrlId=%d] \n");
const EntrySpec kSetPDState = driveCommand("setPDState", dcmd::kPdSetState, legacy::kPdSetState,
                                           "setPDState222 failed for [CTRL_ID = %d; rval = %u] \n");
// Built without kDriveReads: starting or stopping the locate marks no cached read as outdated.
const EntrySpec kStartPhysicalDeviceLocate =
    sent("startPhysicalDeviceLocate", Check::Drive, dcmd::kPdLocateStart, kNoData, Path::PassthroughSend,
         legacy::kPdLocateStart);
const EntrySpec kStopPhysicalDeviceLocate =
    sent("stopPhysicalDeviceLocate", Check::Drive, dcmd::kPdLocateStop, kNoData, Path::PassthroughSend,
         legacy::kPdLocateStop);
const EntrySpec kPreparePhysicalDeviceRemoval =
    driveCommand("preparePhysicalDeviceRemoval", dcmd::kPdPrepareRemoval, legacy::kPdPrepareRemoval);
const EntrySpec kUndoPhysicalDeviceRemoval =
    driveCommand("undoPhysicalDeviceRemoval", dcmd::kPdUndoRemoval, legacy::kPdUndoRemoval);
const EntrySpec kStartPDClear = driveCommand("startPDClear", dcmd::kPdClearStart, legacy::kPdClearStart);
const EntrySpec kStopPDClear = driveCommand("stopPDClear", dcmd::kPdClearStop, legacy::kPdClearStop);
const EntrySpec kStartRebuild = driveCommand("startRebuild", dcmd::kPdRebuildStart, legacy::kPdRebuildStart);
const EntrySpec kStopRebuild = driveCommand("stopRebuild", dcmd::kPdRebuildStop, legacy::kPdRebuildStop);
// Pause and resume share one opcode, so the two specs differ only in name. What decides is mailbox
// byte 4, set by the functions below: 0 pauses and 1 resumes.
const EntrySpec kPauseRebuild = driveCommand("pauseRebuild", dcmd::kPdRebuildPauseResume);
const EntrySpec kResumeRebuild = driveCommand("resumeRebuild", dcmd::kPdRebuildPauseResume);
const EntrySpec kStartCopyback = driveCommand("startCopyback", dcmd::kPdCopybackStart);
const EntrySpec kStopCopyback = driveCommand("stopCopyback", dcmd::kPdCopybackStop);
// Same scheme as for the rebuild: one opcode for both, with mailbox byte 4 choosing between pause
// and resume.
const EntrySpec kPauseCopyback = driveCommand("pauseCopyback", dcmd::kPdCopybackPauseResume);
const EntrySpec kResumeCopyback = driveCommand("resumeCopyback", dcmd::kPdCopybackPauseResume);
// Takes the LibrarySend path although it has a DCMD opcode and no library form; the other erase
// entries go through PassthroughSend.
const EntrySpec kStartPhysicalDeviceErase =
    sent("startPhysicalDeviceErase", Check::Drive, dcmd::kPdEraseStart, kNoData, Path::LibrarySend,
         kNoLibraryForm, kDriveReads);
const EntrySpec kStopPhysicalDeviceErase = driveCommand("stopPhysicalDeviceErase", dcmd::kPdEraseStop);
const EntrySpec kStartPhysicalDeviceEraseReprovision =
    driveCommand("startPhysicalDeviceEraseReprovision", dcmd::kPdEraseReprovision);
const EntrySpec kStartPhysicalDeviceEraseRecovery =
    driveCommand("startPhysicalDeviceEraseRecovery", dcmd::kPdEraseRecovery);
// Has only a library command, hence the opcode 0, yet it is given the PassthroughSend path.
const EntrySpec kFormatPD = libraryOnly("formatPD", Check::Drive, legacy::kFormatPd, Path::PassthroughSend, 0,
                                        kDriveReads, "formatPD failed for [CtrlId=%d] \n");
const EntrySpec kConvertPDToEPD = driveCommand("convertPDToEPD", dcmd::kCfgConvertToEpd);

// Device id and sequence number in mailbox bytes 0-3 and parameter bytes 0-3.
Arguments reference(uint16_t deviceId, uint16_t seqNum)
{
    // Fills both forms alike, so one set of arguments serves whichever form is used. id() hands
    // over the device id for the drive check, since runDrive has no other parameter for it.
    // Callers append further bytes from mailbox offset 4 or parameter offset 8 on.
    return Arguments()
        .mbox16(0, deviceId)
        .mbox16(2, seqNum)
        .param16(0, deviceId)
        .param16(2, seqNum)
        .id(deviceId);
}

// For drive commands without a data buffer; what the command needs travels in the arguments, which
// must carry the device id through id().
int runDrive(const EntrySpec& spec, uint32_t ctrlIndex, const Arguments& args, const char* serverId,
             const char* token)
{
    return runEntry(spec, ctrlIndex, nullptr, 0, args, serverId, token);
}

// A spare: the 40-byte record in the DCMD form, the dedicated-spare data (or
// nothing) in the library form.
int makeSpare(const EntrySpec& spec, uint32_t ctrlIndex, uint16_t deviceId, uint16_t seqNum, bool dedicated,
              uint8_t arrayCount, const uint16_t* arrayRefs, const char* serverId, const char* token)
{
    utils::formatted_log_t(utils::FUNCTION_ENTRY, " %1% \n") % spec.name;
    // Applies to dedicated spares only and runs before the drive is looked up. It keeps the copy
    // loop below inside both fixed records. A count of 0 is accepted even with a null pointer, as
    // nothing is then read from it.
    if (dedicated && (arrayCount > kMaxSpareArrays || (arrayCount != 0 && arrayRefs == nullptr))) {
        // The casts matter: an unsigned char would be printed as a character instead of a number.
        utils::formatted_log_t(utils::ERROR, " [%1%] refusing %2% array references (room for %3%) ") %
            spec.name % static_cast<unsigned>(arrayCount) % static_cast<unsigned>(kMaxSpareArrays);
        return drovex::kStatusInvalidParameter;
    }
    Target target;
    const int status = resolve(Check::Drive, ctrlIndex, deviceId, serverId, token, target);
    if (status != STATUS_SUCCESS) {
        return status;
    }
    // Both records start as zeros, so fields not set below, such as the dedicated flag of a global
    // spare and the unused array references, are sent as 0.
    uint8_t record[spare::kSize] = {};
    uint8_t legacyData[legacyspare::kSize] = {};
    drovex::MutableRecord spareView(record, sizeof(record));
    drovex::MutableRecord legacyView(legacyData, sizeof(legacyData));
    spareView.set(spare::kDeviceId, deviceId);
    spareView.set(spare::kSequence, seqNum);
    // Stays empty for a global spare, whose library command needs no more than the id and sequence
    // number in the parameters.
    FormData libraryData{nullptr, 0};
    if (dedicated) {
        // The same opcode serves both kinds of spare, so this flag is what makes the record a
        // dedicated one.
        spareView.set(spare::kDedicated, 1);
        spareView.set(spare::kArrayCount, arrayCount);
        legacyView.set(legacyspare::kArrayCount, arrayCount);
        // References are 16 bits wide and lie two bytes apart: the one with index 3 goes 6 bytes
        // past the start of the list. The lists start at different offsets in the two records, so
        // each reference is written twice.
        for (std::size_t i = 0; i < arrayCount; ++i) {
            spareView.setU16(spare::kArrayRefs + 2 * i, arrayRefs[i]);
            legacyView.setU16(legacyspare::kArrayRefs + 2 * i, arrayRefs[i]);
        }
        libraryData = FormData{legacyData, legacyspare::kSize};
    }
    Arguments args;
    // Only parameters are set. In the DCMD form the id and sequence number are part of the record,
    // so the mailbox stays unused.
    args.param16(0, deviceId).param16(2, seqNum);
    // Hands over one buffer for each form, as the DCMD and the library command expect different
    // layouts.
    return runResolved(spec, target, FormData{record, spare::kSize}, libraryData, args);
}

} // namespace

int makeGlobalHotSpare(uint32_t ctrlIndex, uint16_t deviceId, uint16_t seqNum, const char* serverId,
                       const char* token)
{
    // With dedicated false, the count and the null reference pointer are never used.
    return makeSpare(kMakeGlobalHotSpare, ctrlIndex, deviceId, seqNum, false, 0, nullptr, serverId, token);
}

int makeDedicatedHotSpare(uint32_t ctrlIndex, uint16_t deviceId, uint16_t seqNum, uint8_t arrayCount,
                          const uint16_t* arrayRefs, const char* serverId, const char* token)
{
    // The references are read only during makeSpare, which copies them into its own records;
    // arrayRefs must hold at least arrayCount entries.
    return makeSpare(kMakeDedicatedHotSpare, ctrlIndex, deviceId, seqNum, true, arrayCount, arrayRefs,
                     serverId, token);
}

int removeHotSpare(uint32_t ctrlIndex, uint16_t deviceId, uint16_t seqNum, const char* serverId,
                   const char* token)
{
    return runDrive(kRemoveHotSpare, ctrlIndex, reference(deviceId, seqNum), serverId, token);
}

int secureJBOD(uint32_t ctrlIndex, uint16_t deviceId, uint16_t seqNum, const char* serverId,
               const char* token)
{
    return runDrive(kSecureJBOD, ctrlIndex, reference(deviceId, seqNum), serverId, token);
}

int setPDState(uint32_t ctrlIndex, uint16_t deviceId, uint16_t seqNum, uint16_t state, const char* serverId,
               const char* token)
{
    // The DCMD form gets the full 16-bit state at mailbox offset 4, while the library form carries
    // only its low byte, in parameter byte 8.
    return runDrive(kSetPDState, ctrlIndex,
                    reference(deviceId, seqNum).mbox16(4, state).param8(8, static_cast<uint8_t>(state)),
                    serverId, token);
}

int startPhysicalDeviceLocate(uint32_t ctrlIndex, uint16_t deviceId, uint8_t value, const char* serverId,
                              const char* token)
{
    // Does not use reference(): mailbox bytes 2-3 carry the value here, not a sequence number. The
    // 8-bit value is widened to fill both of them.
    return runDrive(
        kStartPhysicalDeviceLocate, ctrlIndex,
        Arguments().mbox16(0, deviceId).mbox16(2, value).param16(0, deviceId).param8(8, value).id(deviceId),
        serverId, token);
}

int stopPhysicalDeviceLocate(uint32_t ctrlIndex, uint16_t deviceId, const char* serverId, const char* token)
{
    // Takes no sequence number either, so the arguments are built here with the device id alone.
    return runDrive(kStopPhysicalDeviceLocate, ctrlIndex,
                    Arguments().mbox16(0, deviceId).param16(0, deviceId).id(deviceId), serverId, token);
}

int preparePhysicalDeviceRemoval(uint32_t ctrlIndex, uint16_t deviceId, uint16_t seqNum, const char* serverId,
                                 const char* token)
{
    return runDrive(kPreparePhysicalDeviceRemoval, ctrlIndex, reference(deviceId, seqNum), serverId, token);
}

int undoPhysicalDeviceRemoval(uint32_t ctrlIndex, uint16_t deviceId, uint16_t seqNum, const char* serverId,
                              const char* token)
{
    return runDrive(kUndoPhysicalDeviceRemoval, ctrlIndex, reference(deviceId, seqNum), serverId, token);
}

int startPDClear(uint32_t ctrlIndex, uint16_t deviceId, uint16_t seqNum, const char* serverId,
                 const char* token)
{
    return runDrive(kStartPDClear, ctrlIndex, reference(deviceId, seqNum), serverId, token);
}

int stopPDClear(uint32_t ctrlIndex, uint16_t deviceId, uint16_t seqNum, const char* serverId,
                const char* token)
{
    return runDrive(kStopPDClear, ctrlIndex, reference(deviceId, seqNum), serverId, token);
}

int startRebuild(uint32_t ctrlIndex, uint16_t deviceId, uint16_t seqNum, const char* serverId,
                 const char* token)
{
    return runDrive(kStartRebuild, ctrlIndex, reference(deviceId, seqNum), serverId, token);
}

int stopRebuild(uint32_t ctrlIndex, uint16_t deviceId, uint16_t seqNum, const char* serverId,
                const char* token)
{
    return runDrive(kStopRebuild, ctrlIndex, reference(deviceId, seqNum), serverId, token);
}

int pauseRebuild(uint32_t ctrlIndex, uint16_t deviceId, uint16_t seqNum, const char* serverId,
                 const char* token)
{
    // The 0 in byte 4 means pause. It is written explicitly because resumeRebuild sends the same
    // opcode with 1.
    return runDrive(kPauseRebuild, ctrlIndex, reference(deviceId, seqNum).mbox8(4, 0), serverId, token);
}

int resumeRebuild(uint32_t ctrlIndex, uint16_t deviceId, uint16_t seqNum, const char* serverId,
                  const char* token)
{
    // Byte 4 set to 1 is all that separates this command from pauseRebuild.
    return runDrive(kResumeRebuild, ctrlIndex, reference(deviceId, seqNum).mbox8(4, 1), serverId, token);
}

int startCopyback(uint32_t ctrlIndex, uint16_t deviceIdA, const void* refA, uint16_t deviceIdB,
                  const void* refB, const char* serverId, const char* token)
{
    // Two drives have to be checked, and the arguments given to runEntry carry one id, so the
    // steps are done here.
    utils::formatted_log_t(utils::FUNCTION_ENTRY, " %1% \n") % kStartCopyback.name;
    Target target;
    int status = resolve(Check::Drive, ctrlIndex, deviceIdA, serverId, token, target);
    if (status == STATUS_SUCCESS) {
        // Both ids must pass. The second call reuses target, and what it leaves there is used for
        // the command; the controller index is the same in both calls.
        status = resolve(Check::Drive, ctrlIndex, deviceIdB, serverId, token, target);
    }
    if (status != STATUS_SUCCESS) {
        return status;
    }
    // Follows the drive checks, so an unknown drive is reported ahead of a missing reference.
    if (refA == nullptr || refB == nullptr) {
        return drovex::kStatusInvalidParameter;
    }
    // The ids serve the check and the references serve the command. The two are not compared, so
    // the caller has to pass each reference with the id of the same drive.
    const drovex::ConstRecord a(refA, drovex::pdref::kSize);
    const drovex::ConstRecord b(refB, drovex::pdref::kSize);
    // The order is the reverse of the parameter list: the first four bytes of refB go to mailbox
    // bytes 0-3 and those of refA to bytes 4-7. Exchanging them would exchange the parts the two
    // drives play.
    return runResolved(kStartCopyback, target, nullptr, 0,
                       Arguments().mbox32(0, b.u32(0)).mbox32(4, a.u32(0)));
}

int stopCopyback(uint32_t ctrlIndex, uint16_t deviceId, uint16_t seqNum, const char* serverId,
                 const char* token)
{
    return runDrive(kStopCopyback, ctrlIndex, reference(deviceId, seqNum), serverId, token);
}

int pauseCopyback(uint32_t ctrlIndex, uint16_t deviceId, uint16_t seqNum, const char* serverId,
                  const char* token)
{
    // Mailbox byte 4 follows the id and sequence number set by reference() and selects pause.
    return runDrive(kPauseCopyback, ctrlIndex, reference(deviceId, seqNum).mbox8(4, 0), serverId, token);
}

int resumeCopyback(uint32_t ctrlIndex, uint16_t deviceId, uint16_t seqNum, const char* serverId,
                   const char* token)
{
    return runDrive(kResumeCopyback, ctrlIndex, reference(deviceId, seqNum).mbox8(4, 1), serverId, token);
}

// The sequence number comes from the drive's own information record.
int startPhysicalDeviceErase(uint32_t ctrlIndex, uint16_t deviceId, uint8_t mode, const char* serverId,
                             const char* token)
{
    // Done by hand because the sequence number has to be fetched between the drive check and the
    // command.
    utils::formatted_log_t(utils::FUNCTION_ENTRY, " %1% \n") % kStartPhysicalDeviceErase.name;
    Target target;
    int status = resolve(Check::Drive, ctrlIndex, deviceId, serverId, token, target);
    if (status != STATUS_SUCCESS) {
        return status;
    }
    uint8_t pdInfo[drovex::pdinfo::kSize] = {};
    // Needs a buffer of pdinfo::kSize bytes. If the read fails, nothing is erased: without the
    // sequence number the command cannot be built.
    status = getPhysicalDeviceInfo(ctrlIndex, deviceId, pdInfo, serverId, token);
    if (status != STATUS_SUCCESS) {
        utils::formatted_log_t(utils::ERROR, "getPhysicalDeviceInfo failed for [CtrlId=%d] : PD_ID =%d ") %
            ctrlIndex % deviceId;
        return status;
    }
    const uint16_t seqNum = drovex::ConstRecord(pdInfo, sizeof(pdInfo)).u16(drovex::pdinfo::kSequence.offset);
    Arguments args;
    // Mailbox layout: device id in bytes 0-1, sequence number in 2-3, mode in 4, and the two
    // confirmation bytes in 5 and 6. The entry has no library form, so no parameters are set.
    args.mbox16(0, deviceId)
        .mbox16(2, seqNum)
        .mbox8(4, mode)
        .mbox8(5, dcmd::kEraseConfirmation[0])
        .mbox8(6, dcmd::kEraseConfirmation[1]);
    status = runResolved(kStartPhysicalDeviceErase, target, nullptr, 0, args);
    // The spec carries no error text of its own, so the failure is logged here, where the device
    // id is known too. The status is passed on unchanged.
    if (status != STATUS_SUCCESS) {
        utils::formatted_log_t(utils::ERROR, "startPhysicalDeviceErase failed for [CtrlId=%d] : PD_ID =%d ") %
            ctrlIndex % deviceId;
    }
    return status;
}

int stopPhysicalDeviceErase(uint32_t ctrlIndex, uint16_t deviceId, uint16_t seqNum, const char* serverId,
                            const char* token)
{
    return runDrive(kStopPhysicalDeviceErase, ctrlIndex, reference(deviceId, seqNum), serverId, token);
}

int startPhysicalDeviceEraseReprovision(uint32_t ctrlIndex, uint16_t deviceId, uint16_t seqNum,
                                        const char* serverId, const char* token)
{
    // Takes the sequence number from the caller, unlike startPhysicalDeviceErase, which reads it
    // from the drive's record.
    return runDrive(kStartPhysicalDeviceEraseReprovision, ctrlIndex, reference(deviceId, seqNum), serverId,
                    token);
}

int startPhysicalDeviceEraseRecovery(uint32_t ctrlIndex, uint16_t deviceId, uint16_t seqNum,
                                     const char* serverId, const char* token)
{
    return runDrive(kStartPhysicalDeviceEraseRecovery, ctrlIndex, reference(deviceId, seqNum), serverId,
                    token);
}

int formatPD(uint32_t ctrlIndex, uint16_t deviceId, const char* serverId, const char* token)
{
    // Sets parameters only, as the entry has no DCMD form. No sequence number is sent; id() still
    // supplies the device for the drive check.
    return runDrive(kFormatPD, ctrlIndex, Arguments().param16(0, deviceId).id(deviceId), serverId, token);
}

int convertPDToEPD(uint32_t ctrlIndex, const void* pdRef, const char* serverId, const char* token)
{
    // Has to come before the reference is read, and so before the controller and drive are
    // checked.
    if (pdRef == nullptr) {
        return drovex::kStatusInvalidParameter;
    }
    const drovex::ConstRecord ref(pdRef, drovex::pdref::kSize);
    // The first 16 bits of the reference are the device id, used for the drive check. The first 32
    // bits go unchanged into mailbox bytes 0-3, so the checked drive and the one named in the
    // command come from the same record.
    return runDrive(kConvertPDToEPD, ctrlIndex, Arguments().mbox32(0, ref.u32(0)).id(ref.u16(0)), serverId,
                    token);
}

} // namespace repository::commands
