// The configuration (arrays and logical drives), its allowed options,
// foreign configurations (scan, preview, import, clear), reconstruction and
// the controller's event log.
#include "repository/commands/Entries.h"
#include "repository/commands/EntrySupport.h"
#include "repository/commands/ListReads.h"
#include "repository/commands/Validators.h"

#include "repository/RepositoryStatus.h"
#include "utils/Logger.h"

#include "controllerlib/DcmdOpcodes.h"
#include "controllerlib/LibStatus.h"
#include "controllerlib/RecordAccess.h"
#include "controllerlib/records/ConfigData.h"
#include "controllerlib/records/CtrlInfo.h"
#include "controllerlib/records/EventLog.h"
#include "controllerlib/records/WholeRecords.h"

#include <cstdlib>
#include <vector>

namespace repository::commands {

namespace {

namespace dcmd = drovex::dcmd;
namespace legacy = drovex::legacy;
namespace configdata = drovex::configdata;
namespace eventlist = drovex::eventlist;

// Sent by the configuration reads and by addConfigurationData when spanning() answers true; 0 is
// sent otherwise.
constexpr uint8_t kSpanning = 2;
// Room for one event record more than asked, after the 8-byte header.
constexpr uint64_t kEventListExtra = eventlist::kEntries + eventlist::kEntrySize;

// The cached reads outdated by adding, clearing or importing a configuration. The three entries
// share this list, so an opcode added here takes effect for all of them.
constexpr StaleList kConfigurationReads{dcmd::kCfgRead, dcmd::kLdGetList, dcmd::kPdGetInfo,
                                        dcmd::kCfgAllowedOptions};

const EntrySpec kAddConfigurationData = sent("addConfigurationData", Check::Controller, dcmd::kCfgAdd, kTo,
                                             Path::PassthroughSend, legacy::kCfgAdd, kConfigurationReads);
const EntrySpec kGetConfigurationAllowedOptions =
    cachedRead("getConfigurationAllowedOptions", Check::Controller, dcmd::kCfgAllowedOptions,
               legacy::kCfgAllowedOptions);
const EntrySpec kClearConfiguration = sent("clearConfiguration", Check::Controller, dcmd::kCfgClear, kNoData,
                                           Path::PassthroughSend, legacy::kCfgClear, kConfigurationReads);
// Spelled out member by member because both the DCMD and the library form use the LibraryRead
// path. The stale list is empty: a scan marks no cached read as outdated.
const EntrySpec kScanForeignConfig{
    "scanForeignConfig",           Check::Controller,       dcmd::kCfgForeignScan, kFrom,   Path::LibraryRead,
    LegacyUse::WithoutPassthrough, legacy::kCfgForeignScan, Path::LibraryRead,     nullptr, StaleList{}};
// Moves no data and takes the LibraryRead path in both forms, unlike clearForeignConfiguration,
// which is sent. It still changes the configuration, so it carries the same stale list as add and
// clear.
const EntrySpec kImportForeignConfiguration{"importForeignConfiguration",
                                            Check::Controller,
                                            dcmd::kCfgForeignImport,
                                            kNoData,
                                            Path::LibraryRead,
                                            LegacyUse::WithoutPassthrough,
                                            legacy::kCfgForeignImport,
                                            Path::LibraryRead,
                                            nullptr,
                                            kConfigurationReads};
// Names the foreign preview, which readConfigAfterImport reads through the cache, in the place
// where kConfigurationReads has the logical-drive list.
const EntrySpec kClearForeignConfiguration =
    sent("clearForeignConfiguration", Check::Controller, dcmd::kCfgForeignClear, kNoData,
         Path::PassthroughSend, legacy::kCfgForeignClear,
         {dcmd::kCfgForeignPreview, dcmd::kCfgRead, dcmd::kPdGetInfo, dcmd::kCfgAllowedOptions});
// Has no library form, so the reconstruction exists only as a DCMD. The last slot of the stale
// list is unused and holds 0. The error text takes the controller index first and the status
// second.
const EntrySpec kPerformReconstruction =
    sent("performReconstruction", Check::Controller, dcmd::kLdReconstruct, kTo, Path::PassthroughSend,
         kNoLibraryForm, {dcmd::kLdGetInfo, dcmd::kLdGetProgress, dcmd::kCfgRead, 0},
         "performReconstruction failed for [CTRL_ID = %d; rval = %u] \n");
const EntrySpec kGetEventInfo{"getEventInfo",
                              Check::Controller,
                              dcmd::kEventGetInfo,
                              kFrom,
                              Path::LibraryRead,
                              LegacyUse::WithoutPassthrough,
                              legacy::kEventInfo,
                              Path::LibraryRead,
                              nullptr,
                              StaleList{}};
// getEventList does not hand this to runEntry: it takes the name for its log line and passes the
// spec to runResolved with a block it has sized itself.
const EntrySpec kGetEventList{"getEventList",
                              Check::Controller,
                              dcmd::kEventGetList,
                              kFrom,
                              Path::LibraryRead,
                              LegacyUse::WithoutPassthrough,
                              legacy::kEventList,
                              Path::LibraryRead,
                              nullptr,
                              StaleList{}};
// Needs no stale list, as the two event reads above are not built with cachedRead.
const EntrySpec kCtrlEventClear = sent("ctrlEventClear", Check::Controller, dcmd::kEventClear, kNoData,
                                       Path::PassthroughSend, legacy::kEventClear);

// Configuration: u32 size, u16 array count at 4, u16 array record size at 6,
// u16 logical-drive count at 8; arrays from 0x20, then 256-byte logical drives.
bool configurationFits(const drovex::ConstRecord& answer)
{
    // Has to come first: the counts used below lie in the header, so they mean nothing until the
    // size field has been accepted.
    if (!sizeFieldFits(answer, configdata::kHeaderSize)) {
        return false;
    }
    uint64_t arraySize = answer.get(configdata::kArraySize);
    // A record size of 0 stands for the legacy array size. Taken literally it would count the
    // arrays as no bytes at all, and too short an answer would pass.
    if (arraySize == 0) {
        arraySize = configdata::kArraySizeLegacy;
    }
    // Worked in 64 bits, because 65535 arrays of 65535 bytes plus 65535 logical drives exceed 32
    // bits. Example: 2 arrays of 288 bytes and 3 logical drives need 32 + 576 + 768 = 1376 bytes.
    const uint64_t needed = configdata::kHeaderSize + answer.get(configdata::kArrayCount) * arraySize +
                            answer.get(configdata::kLogDrvCount) * configdata::kLdRecordSize;
    // Measured against the size the record announces for itself. An exact match passes, and so
    // does a record with spare bytes at its end.
    return needed <= answer.u32(configdata::kSize.offset);
}

// Has the signature of the log slot in ListSpec. The arguments fill the placeholders by position,
// so text and argument order have to change together.
void logConfiguration(uint32_t index, const drovex::ConstRecord& answer)
{
    utils::formatted_log_t(utils::DEBUG, " [ctrlId=%d]: BK_CONFIG_DATA->size=%d #array=%d #LD=%d \n") %
        index % answer.get(configdata::kSize) % answer.get(configdata::kArrayCount) %
        answer.get(configdata::kLogDrvCount);
}

// Differs from logConfiguration only in its text, which tells a foreign preview from the current
// configuration in the log.
void logPreview(uint32_t index, const drovex::ConstRecord& answer)
{
    utils::formatted_log_t(
        utils::DEBUG, " [ctrlId=%d]: ReadConfigAfterImport: BK_CONFIG_DATA->size=%d #array=%d #LD=%d \n") %
        index % answer.get(configdata::kSize) % answer.get(configdata::kArrayCount) %
        answer.get(configdata::kLogDrvCount);
}

// Builds the list description that both configuration reads share, since their answers have the
// same layout. Only the entry (name and opcodes) and the log function differ, so a change to the
// sizes or to the check applies to both reads.
ListSpec configurationList(EntrySpec entry, void (*log)(uint32_t, const drovex::ConstRecord&))
{
    return ListSpec{entry,
                    4,
                    configdata::kLegacyFirstReadSize,
                    static_cast<uint32_t>(configdata::kHeaderSize),
                    neverComplete,
                    sizeField,
                    configurationFits,
                    log};
}

// Cached under kCfgRead, the opcode that the add, clear, import, foreign-clear and reconstruction
// entries name as stale.
const ListSpec kConfiguration =
    configurationList(cachedRead("getConfigurationData", Check::Controller, dcmd::kCfgRead, legacy::kCfgRead),
                      logConfiguration);
const ListSpec kConfigAfterImport =
    configurationList(cachedRead("readConfigAfterImport", Check::Controller, dcmd::kCfgForeignPreview,
                                 legacy::kCfgForeignPreview),
                      logPreview);

// True when the controller spans arrays (both capability bits set); a failed
// information read leaves the flag clear.
bool spanning(uint32_t ctrlIndex, const char* serverId, const char* token)
{
    // Zero-filled, so the two flags read as clear when the call below writes nothing.
    std::vector<uint8_t> info(drovex::ctrlinfo::kSize, 0);
    // Goes through the cached controller-information entry. Its status is only logged: callers
    // cannot tell a failed read from a controller without spanning, and carry on with 0.
    const int status = getControllerInfo(ctrlIndex, info.data(), serverId, token);
    utils::formatted_log_t(utils::DEBUG, " getControllerInfo retval=%1% ") % status;
    const drovex::ConstRecord record(info.data(), info.size());
    // One bit alone is not enough; with only one of the two set the answer is false and 0 is sent.
    return record.flag(drovex::ctrlinfo::kSpanningFlagA) && record.flag(drovex::ctrlinfo::kSpanningFlagB);
}

} // namespace

int getConfigurationData(uint32_t ctrlIndex, void** configData, const char* serverId, const char* token)
{
    const uint8_t flag = spanning(ctrlIndex, serverId, token) ? kSpanning : 0;
    // The flag travels twice, in mailbox byte 0 for the DCMD form and in parameter byte 8 for the
    // library form. The cache key is 0 whatever the flag is. The caller gives the block back
    // through freeConfigurationData.
    return readList(kConfiguration, ctrlIndex, configData,
                    Arguments().mbox8(0, flag).param8(8, flag).keyed(0), serverId, token);
}

// Counterpart of getConfigurationData: takes the block pointer itself, not the address of the
// caller's variable.
int freeConfigurationData(void* configData)
{
    return freeMem(configData);
}

int addConfigurationData(uint32_t ctrlIndex, const void* configData, const char* serverId, const char* token)
{
    // Must precede the size read below, which dereferences the pointer. Null is therefore refused
    // before the controller index or the session is looked at.
    if (configData == nullptr) {
        return drovex::kStatusInvalidParameter;
    }
    // Only the header is viewed here, because the length of the whole record is not known until
    // its size field has been read.
    const uint32_t size =
        drovex::ConstRecord(configData, configdata::kHeaderSize).u32(configdata::kSize.offset);
    // A size below the header could not even cover the counts, and kMaxListBytes caps the other
    // end. The caller's buffer must really hold the number of bytes it announces, since that many
    // are passed on.
    if (size < configdata::kHeaderSize || size > kMaxListBytes) {
        return drovex::kStatusInvalidParameter;
    }
    const uint8_t flag = spanning(ctrlIndex, serverId, token) ? kSpanning : 0;
    // The cast only satisfies the shared void* parameter; the entry is declared kTo, so the record
    // is data for the controller. The flag sits in the same two places as in getConfigurationData.
    return runEntry(kAddConfigurationData, ctrlIndex, const_cast<void*>(configData), size,
                    Arguments().mbox8(0, flag).param8(8, flag), serverId, token);
}

int getConfigurationAllowedOptions(uint32_t ctrlIndex, void* options, const char* serverId, const char* token)
{
    // The caller's buffer must have room for configallowed::kSize bytes; no length is passed in
    // that could be checked.
    return runEntry(kGetConfigurationAllowedOptions, ctrlIndex, options, drovex::configallowed::kSize,
                    Arguments(), serverId, token);
}

int clearConfiguration(uint32_t ctrlIndex, uint8_t value, const char* serverId, const char* token)
{
    // The value is placed in mailbox byte 0 only; no parameter byte is set for the library form.
    return runEntry(kClearConfiguration, ctrlIndex, nullptr, 0, Arguments().mbox8(0, value), serverId, token);
}

int scanForeignConfig(uint32_t ctrlIndex, void* scan, const char* serverId, const char* token)
{
    // The caller provides foreignscan::kSize bytes for the answer.
    return runEntry(kScanForeignConfig, ctrlIndex, scan, drovex::foreignscan::kSize, Arguments(), serverId,
                    token);
}

int importForeignConfiguration(uint32_t ctrlIndex, uint8_t configIndex, const char* serverId,
                               const char* token)
{
    // The index goes to byte 0 of the mailbox and of the parameters, so the DCMD and the library
    // form select the same foreign configuration.
    return runEntry(kImportForeignConfiguration, ctrlIndex, nullptr, 0,
                    Arguments().mbox8(0, configIndex).param8(0, configIndex), serverId, token);
}

// The index stays in mailbox byte 0 (its cache key); the spanning value rides
// in byte 1.
// An entry of the command table: its parameters are those the library's table fixes.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
int readConfigAfterImport(uint32_t ctrlIndex, uint8_t configIndex, void** configData, const char* serverId,
                          const char* token)
{
    const uint8_t flag = spanning(ctrlIndex, serverId, token) ? kSpanning : 0;
    Arguments args;
    // Example: index 3 on a spanning controller gives mailbox bytes 3 and 2, parameter byte 0 = 3
    // and parameter byte 8 = 2. Keying by the index keeps the cached previews of different foreign
    // configurations apart.
    args.mbox8(0, configIndex).mbox8(1, flag).param8(0, configIndex).param8(8, flag).keyed(configIndex);
    return readList(kConfigAfterImport, ctrlIndex, configData, args, serverId, token);
}

// Releases the block that readConfigAfterImport stored.
int freeConfigAfterImport(void* configData)
{
    return freeMem(configData);
}

int clearForeignConfiguration(uint32_t ctrlIndex, uint8_t configIndex, const char* serverId,
                              const char* token)
{
    return runEntry(kClearForeignConfiguration, ctrlIndex, nullptr, 0,
                    Arguments().mbox8(0, configIndex).param8(0, configIndex), serverId, token);
}

int performReconstruction(uint32_t ctrlIndex, const void* reconRecord, uint8_t value, const char* serverId,
                          const char* token)
{
    // Tested here because the next step reads from the record before runEntry sees it.
    if (reconRecord == nullptr) {
        return drovex::kStatusInvalidParameter;
    }
    // The record's first four bytes are repeated in mailbox bytes 0-3, with the value in byte 4,
    // while the whole record of reconstruction::kSize bytes goes along as data.
    const uint32_t first = drovex::ConstRecord(reconRecord, 4).u32(0);
    return runEntry(kPerformReconstruction, ctrlIndex, const_cast<void*>(reconRecord),
                    drovex::reconstruction::kSize, Arguments().mbox32(0, first).mbox8(4, value), serverId,
                    token);
}

int getEventInfo(uint32_t ctrlIndex, void* eventInfo, const char* serverId, const char* token)
{
    return runEntry(kGetEventInfo, ctrlIndex, eventInfo, drovex::eventinfo::kSize, Arguments(), serverId,
                    token);
}

// An entry of the command table: its parameters are those the library's table fixes.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
int getEventList(uint32_t ctrlIndex, uint32_t startSeqNum, uint32_t classLocale, uint32_t count,
                 void** eventList, const char* serverId, const char* token)
{
    // Runs the steps by hand instead of calling runEntry, because the answer's length depends on
    // count and the block is allocated here.
    utils::formatted_log_t(utils::FUNCTION_ENTRY, " %1% \n") % kGetEventList.name;
    Target target;
    // Comes before the argument checks, so a bad controller or session is reported ahead of a bad
    // pointer or count. Until the allocation succeeds, *eventList is left untouched.
    int status = resolve(Check::Controller, ctrlIndex, 0, serverId, token, target);
    if (status != STATUS_SUCCESS) {
        return status;
    }
    // count is widened before the multiplication, so a huge count cannot wrap to a small length.
    // Example: count 10 gives the 8-byte header plus 11 records; count 0 still leaves room for
    // one.
    const uint64_t length = uint64_t{count} * eventlist::kEntrySize + kEventListExtra;
    if (eventList == nullptr || length > kMaxListBytes) {
        return drovex::kStatusInvalidParameter;
    }
    // Zeroed memory makes the count in the header read as 0 if the command writes nothing.
    void* block = std::calloc(1, static_cast<std::size_t>(length));
    if (block == nullptr) {
        return STATUS_OUT_OF_MEMORY;
    }
    *eventList = block;
    Arguments args;
    // Start number and class/locale take the same offsets, 0 and 4, in the mailbox and in the
    // parameters.
    args.mbox32(0, startSeqNum).mbox32(4, classLocale).param32(0, startSeqNum).param32(4, classLocale);
    status = runResolved(kGetEventList, target, block, static_cast<uint32_t>(length), args);
    // *eventList already holds the block at this point, so the caller owns it after a failure too
    // and has to pass it to freeEventList.
    if (status != STATUS_SUCCESS) {
        return status;
    }
    const drovex::ConstRecord answer(block, static_cast<std::size_t>(length));
    // The count in the answer is not bound by the count asked for, so it is checked before the
    // caller walks the records. After asking for 10, an answer of 11 fits and one of 12 is
    // refused; the block stays with the caller either way.
    const uint64_t used =
        eventlist::kEntries + uint64_t{answer.get(eventlist::kCount)} * eventlist::kEntrySize;
    return used <= length ? 0 : drovex::kStatusInvalidParameter;
}

// Releases the block from getEventList, including one left behind by a call that failed after the
// allocation.
int freeEventList(void* eventList)
{
    return freeMem(eventList);
}

int ctrlEventClear(uint32_t ctrlIndex, const char* serverId, const char* token)
{
    return runEntry(kCtrlEventClear, ctrlIndex, nullptr, 0, Arguments(), serverId, token);
}

} // namespace repository::commands
