// Controller information, properties, clock, alarm, PCI, BIOS and
// manufacturing data, firmware flash and reset.
#include "repository/commands/Entries.h"
#include "repository/commands/EntrySupport.h"

#include "repository/CachedOpcodes.h"
#include "repository/RepositoryStatus.h"
#include "utils/Logger.h"

#include "controllerlib/DcmdOpcodes.h"
#include "controllerlib/LibStatus.h"
#include "controllerlib/records/ControllerSettings.h"
#include "controllerlib/records/CtrlInfo.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace repository::commands {

namespace {

namespace dcmd = drovex::dcmd;
namespace legacy = drovex::legacy;

// Largest piece of the image sent by one download step, and the size of the buffer it is copied
// through.
constexpr uint32_t kFlashChunk = 32768;

// Switching the alarm on or off outdates the alarm state as well as the properties and the
// controller information. The fourth slot is unused.
constexpr StaleList kAlarmReads{dcmd::kAlarmGet, dcmd::kCtrlGetProperties, dcmd::kCtrlGetInfo, 0};

// Also read by the configuration entries, which look up the spanning flags in this record before
// they build their arguments.
const EntrySpec kGetControllerInfo =
    cachedRead("getControllerInfo", Check::Controller, dcmd::kCtrlGetInfo, legacy::kCtrlInfo);
const EntrySpec kGetControllerProp =
    cachedRead("getControllerProp", Check::Controller, dcmd::kCtrlGetProperties, legacy::kCtrlGetProperties);
// Outdates the controller information along with the properties, so both are read anew after a
// change.
const EntrySpec kModifyControllerProp =
    sent("modifyControllerProp", Check::Controller, dcmd::kCtrlSetProperties, kTo, Path::PassthroughSend,
         legacy::kCtrlSetProperties, {dcmd::kCtrlGetProperties, dcmd::kCtrlGetInfo, 0, 0});
const EntrySpec kGetControllerTime = cachedRead("getControllerTime", Check::Controller, dcmd::kCtrlGetTime);
// Names the cached time as stale; without that, a read after setting the clock could still answer
// the earlier time.
const EntrySpec kSetControllerTime =
    sent("setControllerTime", Check::Controller, dcmd::kCtrlSetTime, kTo, Path::PassthroughSend,
         kNoLibraryForm, {dcmd::kCtrlGetTime, 0, 0, 0});
// Neither testing nor silencing the alarm carries a stale list; only enabling and disabling do.
const EntrySpec kTestAlarm =
    sent("testAlarm", Check::Controller, dcmd::kAlarmTest, kNoData, Path::PassthroughSend);
const EntrySpec kSilenceAlarm = sent("silenceAlarm", Check::Controller, dcmd::kAlarmSilence, kNoData,
                                     Path::PassthroughSend, legacy::kAlarmSilence);
const EntrySpec kEnableAlarm = sent("enableAlarm", Check::Controller, dcmd::kAlarmEnable, kNoData,
                                    Path::PassthroughSend, legacy::kAlarmEnable, kAlarmReads);
const EntrySpec kDisableAlarm = sent("disableAlarm", Check::Controller, dcmd::kAlarmDisable, kNoData,
                                     Path::PassthroughSend, legacy::kAlarmDisable, kAlarmReads);
const EntrySpec kGetAlarmState =
    cachedRead("getAlarmState", Check::Controller, dcmd::kAlarmGet, legacy::kAlarmGet);
// There is no DCMD for this read, only a library command. PSEUDO_PCI_INFO fills the opcode
// position, where resetController, which is not cached, passes 0.
const EntrySpec kGetPCIInfo =
    libraryOnly("getPCIInfo", Check::Controller, legacy::kPciInfo, Path::CachedRead, PSEUDO_PCI_INFO);
const EntrySpec kGetControllerPCIOEMInfo =
    cachedRead("getControllerPCIOEMInfo", Check::Controller, dcmd::kCtrlGetPciOemInfo, kNoLibraryForm,
               "getControllerPCIOEMInfo failed for [CTRL_ID = %d; rval = %u] \n");
const EntrySpec kGetControllerBIOSData =
    cachedRead("getControllerBIOSData", Check::Controller, dcmd::kCtrlGetBiosData, kNoLibraryForm,
               "getControllerBIOSData failed for [CTRL_ID = %d; rval = %u] \n");
const EntrySpec kGetMfcDefaults = cachedRead("getMfcDefaults", Check::Controller, dcmd::kMfcGetDefaults);
const EntrySpec kGetMfcMfg2 = cachedRead("getMfcMfg2", Check::Controller, dcmd::kMfcGetMfg2);
// This error text has a placeholder for the controller index only, unlike the two above, which
// also take the status.
const EntrySpec kGetControllerMFCMFG =
    cachedRead("getControllerMFCMFG", Check::Controller, dcmd::kMfcGetMfg, kNoLibraryForm,
               "getControllerMFCMFG failed for [CTRL_ID = %d] \n");
// Exists only as a library command, hence the 0 for the opcode. A reset outdates the controller
// information, both drive lists and the configuration, filling all four slots.
const EntrySpec kResetController =
    libraryOnly("resetController", Check::Controller, legacy::kResetController, Path::LibrarySend, 0,
                {dcmd::kCtrlGetInfo, dcmd::kPdGetList, dcmd::kLdGetList, dcmd::kCfgRead});

// One step of the DCMD flash sequence (no data, or one chunk to the controller).
int flashStep(const Target& target, const char* step, uint32_t opcode, const Arguments& args,
              void* data = nullptr, uint32_t length = 0)
{
    // The step name itself serves as the format string, so it must not contain a percent sign.
    utils::formatted_log_t(utils::FUNCTION_ENTRY, step);
    // flashStep calls runPath directly instead of going through runEntry, so it makes this test
    // itself before a command record is built.
    if (operations() == nullptr) {
        return STATUS_NOT_INITIALISED;
    }
    CommandRecord record(target.index);
    // The direction follows from the pointer: null makes a command without data, anything else
    // sends length bytes to the controller. A caller with data therefore has to pass its length as
    // well.
    record.dcmd(opcode, data != nullptr ? kTo : kNoData, data, length, args.mbox);
    return runPath(target, Path::PassthroughSend, record, opcode, args.mbox);
}

} // namespace

int getControllerInfo(uint32_t ctrlIndex, void* ctrlInfo, const char* serverId, const char* token)
{
    // The caller's buffer must hold ctrlinfo::kSize bytes. The same holds for the other reads
    // here, each with the size of its own record, as no length is taken from the caller.
    return runEntry(kGetControllerInfo, ctrlIndex, ctrlInfo, drovex::ctrlinfo::kSize, Arguments(), serverId,
                    token);
}

int getControllerProp(uint32_t ctrlIndex, void* properties, const char* serverId, const char* token)
{
    return runEntry(kGetControllerProp, ctrlIndex, properties, drovex::ctrlprop::kSize, Arguments(), serverId,
                    token);
}

int modifyControllerProp(uint32_t ctrlIndex, void* properties, uint16_t value, const char* serverId,
                         const char* token)
{
    // The value goes only into the parameters, as 16 bits at offset 0; no mailbox byte is set for
    // it.
    return runEntry(kModifyControllerProp, ctrlIndex, properties, drovex::ctrlprop::kSize,
                    Arguments().param16(0, value).withDcmd(), serverId, token);
}

int getControllerTime(uint32_t ctrlIndex, void* time, const char* serverId, const char* token)
{
    return runEntry(kGetControllerTime, ctrlIndex, time, drovex::ctrltime::kSize, Arguments(), serverId,
                    token);
}

int setControllerTime(uint32_t ctrlIndex, void* time, const char* serverId, const char* token)
{
    return runEntry(kSetControllerTime, ctrlIndex, time, drovex::ctrltime::kSize, Arguments(), serverId,
                    token);
}

int testAlarm(uint32_t ctrlIndex, const char* serverId, const char* token)
{
    return runEntry(kTestAlarm, ctrlIndex, nullptr, 0, Arguments(), serverId, token);
}

int silenceAlarm(uint32_t ctrlIndex, const char* serverId, const char* token)
{
    return runEntry(kSilenceAlarm, ctrlIndex, nullptr, 0, Arguments(), serverId, token);
}

int enableAlarm(uint32_t ctrlIndex, const char* serverId, const char* token)
{
    return runEntry(kEnableAlarm, ctrlIndex, nullptr, 0, Arguments(), serverId, token);
}

int disableAlarm(uint32_t ctrlIndex, const char* serverId, const char* token)
{
    return runEntry(kDisableAlarm, ctrlIndex, nullptr, 0, Arguments(), serverId, token);
}

int getAlarmState(uint32_t ctrlIndex, void* state, const char* serverId, const char* token)
{
    return runEntry(kGetAlarmState, ctrlIndex, state, drovex::alarmstate::kSize, Arguments(), serverId,
                    token);
}

int getPCIInfo(uint32_t ctrlIndex, void* pciInfo, const char* serverId, const char* token)
{
    return runEntry(kGetPCIInfo, ctrlIndex, pciInfo, drovex::pciinfo::kSize, Arguments(), serverId, token);
}

int getControllerPCIOEMInfo(uint32_t ctrlIndex, void* oemInfo, const char* serverId, const char* token)
{
    return runEntry(kGetControllerPCIOEMInfo, ctrlIndex, oemInfo, drovex::pcioeminfo::kSize, Arguments(),
                    serverId, token);
}

int getControllerBIOSData(uint32_t ctrlIndex, void* biosData, const char* serverId, const char* token)
{
    return runEntry(kGetControllerBIOSData, ctrlIndex, biosData, drovex::biosdata::kSize, Arguments(),
                    serverId, token);
}

int getMfcDefaults(uint32_t ctrlIndex, void* mfcDefaults, const char* serverId, const char* token)
{
    return runEntry(kGetMfcDefaults, ctrlIndex, mfcDefaults, drovex::mfcdefaults::kSize, Arguments(),
                    serverId, token);
}

int getMfcMfg2(uint32_t ctrlIndex, void* mfcMfg2, const char* serverId, const char* token)
{
    // Uses the same record size as getControllerMFCMFG but another opcode, and takes no selector.
    return runEntry(kGetMfcMfg2, ctrlIndex, mfcMfg2, drovex::mfcmfg::kSize, Arguments(), serverId, token);
}

int getControllerMFCMFG(uint32_t ctrlIndex, void* mfcMfg, uint8_t selector, const char* serverId,
                        const char* token)
{
    // The selector is sent in mailbox byte 0. There is no library form, so no parameter is set.
    return runEntry(kGetControllerMFCMFG, ctrlIndex, mfcMfg, drovex::mfcmfg::kSize,
                    Arguments().mbox8(0, selector), serverId, token);
}

// An entry of the command table: its parameters are those the library's table fixes.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
int flashFirmware(uint32_t ctrlIndex, const void* image, uint32_t imageSize, uint8_t mode, uint8_t flag,
                  const char* serverId, const char* token)
{
    // Does not use runEntry, because one parameter depends on the resolved target: whether it has
    // pass-through.
    utils::formatted_log_t(utils::FUNCTION_ENTRY, " %1% \n") % "flashFirmware";
    Target target;
    const int status = resolve(Check::Controller, ctrlIndex, 0, serverId, token, target);
    if (status != STATUS_SUCCESS) {
        return status;
    }
    // Checked after the target, so a bad controller or session is reported ahead of a missing or
    // empty image.
    if (image == nullptr || imageSize == 0) {
        return drovex::kStatusInvalidParameter;
    }
    Arguments args;
    // The mode is widened to 32 bits at parameter offset 16. The caller's flag counts only on a
    // target without pass-through; with pass-through, byte 8 is 0 whatever was passed.
    args.param32(16, mode).param8(8, hasPassthrough(target) ? 0 : flag);
    CommandRecord record(ctrlIndex);
    // The whole image goes down in a single library command, where flashFirmwareUsingDCMD splits
    // it into chunks. The cast is needed because the record takes a non-const pointer.
    record.library(legacy::kFlashFirmware, const_cast<void*>(image), imageSize, args.params);
    // The opcode is 0 and the mailbox is left unset, as this is the library form and not a DCMD.
    const int result = runPath(target, Path::LibrarySend, record, 0, args.mbox);
    // isWriteSuccess decides whether the cached controller information is dropped; the caller
    // still receives the result unchanged.
    if (isWriteSuccess(result)) {
        markStale(target, {dcmd::kCtrlGetInfo});
    }
    return result;
}

// Open (announcing the whole size), every chunk (the last one with its own
// length, so no byte of the image is left out), then flash; a failed
// download or flash closes the session again.
// An entry of the command table: its parameters are those the library's table fixes.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
int flashFirmwareUsingDCMD(uint32_t ctrlIndex, const void* image, uint32_t imageSize, uint8_t mode,
                           uint8_t flag, const char* serverId, const char* token)
{
    (void)flag; // takes no part in the pass-through form
    utils::formatted_log_t(utils::FUNCTION_ENTRY, " %1% \n") % "flashFirmwareUsingDCMD";
    Target target;
    int status = resolve(Check::Controller, ctrlIndex, 0, serverId, token, target);
    if (status != STATUS_SUCCESS) {
        return status;
    }
    if (image == nullptr || imageSize == 0) {
        return drovex::kStatusInvalidParameter;
    }
    // When the open fails, the function returns at once and sends no close, as no session was
    // started.
    status = flashStep(target, "openFwFlashDcmd", dcmd::kFlashOpen, Arguments().mbox32(0, imageSize));
    if (status != STATUS_SUCCESS) {
        return status;
    }
    // The image is const and the step takes a writable pointer, so the pieces are copied through
    // this one buffer, which is reused for each chunk.
    std::vector<uint8_t> chunk(kFlashChunk);
    const auto* bytes = static_cast<const uint8_t*>(image);
    for (uint32_t offset = 0; offset < imageSize && status == STATUS_SUCCESS; offset += kFlashChunk) {
        // Example: an image of 100000 bytes goes out at offsets 0, 32768, 65536 and 98304, the
        // last chunk being 1696 bytes long. Mailbox bytes 0-3 tell the controller the offset.
        const uint32_t length = std::min(kFlashChunk, imageSize - offset);
        std::memcpy(chunk.data(), bytes + offset, length);
        status = flashStep(target, "downloadFwFlashDcmd", dcmd::kFlashDownload, Arguments().mbox32(0, offset),
                           chunk.data(), length);
        // Leaves before the offset is advanced past the end. With a size near the 32-bit limit,
        // adding another 32768 would wrap the offset to a small number and the loop would start
        // over. A failed last chunk also leaves here, with its status kept for the test below.
        if (imageSize - offset <= kFlashChunk) {
            break;
        }
    }
    if (status == STATUS_SUCCESS) {
        // Reached only when the chunks went through. The mode, which the earlier steps do not
        // carry, is given here in mailbox byte 0.
        status = flashStep(target, "flashFwFlashDcmd", dcmd::kFlashCommit, Arguments().mbox8(0, mode));
        if (status == STATUS_SUCCESS) {
            // Only a completed flash outdates the controller information; after a failed one the
            // cached record is kept. The success path returns without a close step.
            markStale(target, {dcmd::kCtrlGetInfo});
            return STATUS_SUCCESS;
        }
    }
    // The result of the close is dropped on purpose of the return value: the caller gets the
    // status of the download or flash step that failed.
    flashStep(target, "closeFwFlashDcmd", dcmd::kFlashClose, Arguments());
    return status;
}

int resetController(uint32_t ctrlIndex, const char* serverId, const char* token)
{
    return runEntry(kResetController, ctrlIndex, nullptr, 0, Arguments(), serverId, token);
}

} // namespace repository::commands
