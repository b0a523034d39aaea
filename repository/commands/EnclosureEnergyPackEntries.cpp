// Enclosure lists and status, and the energy pack: status, capacity, design
// and vital product data, properties, learn cycle, sleep, modes, TTY state.
#include "repository/commands/Entries.h"
#include "repository/commands/EntrySupport.h"
#include "repository/commands/ListReads.h"

#include "repository/CachedOpcodes.h"
#include "repository/RepositoryStatus.h"
#include "utils/Logger.h"

#include "controllerlib/DcmdOpcodes.h"
#include "controllerlib/RecordAccess.h"
#include "controllerlib/records/Enclosure.h"
#include "controllerlib/records/EnergyPack.h"
#include "controllerlib/records/WholeRecords.h"

namespace repository::commands {

namespace {

namespace dcmd = drovex::dcmd;
namespace legacy = drovex::legacy;
namespace encllistext = drovex::encllistext;
namespace bbumodes = drovex::bbumodes;

// Longest remembered answer that readEnclosureStatus will ask for again; a greater length is
// ignored in favour of the default.
constexpr uint32_t kEnclosureStatusMax = 4096;
// Result of getDataSizeFromCache that is taken to mean no length is remembered. A length of
// exactly 255 is therefore handled the same way and replaced by the default.
constexpr int kNothingCached = 255;

// Reads whose cached answers are out of date after a learn or a sleep command, as both change the
// state that status and capacity report. The zeros fill the slots that are not needed.
constexpr StaleList kBbuStatusReads{dcmd::kBbuGetStatus, dcmd::kBbuGetCapacity, 0, 0};

const EntrySpec kGetEnclosureList =
    cachedRead("getEnclosureList", Check::Controller, dcmd::kEnclGetList, legacy::kEnclosureList);
// The pseudo code stands where other specs have a DCMD opcode. It differs from that of the
// extended status, so a length remembered for one kind is not applied to the other.
const EntrySpec kGetEnclosureStatus = libraryOnly("getEnclosureStatus", Check::None, legacy::kEnclosureStatus,
                                                  Path::CachedRead, PSEUDO_ENCLOSURE_STATUS);
const EntrySpec kGetEnclosureStatusExt =
    libraryOnly("getEnclosureStatusExt", Check::None, legacy::kEnclosureStatusExt, Path::CachedRead,
                PSEUDO_ENCLOSURE_STATUS_EXT);
const EntrySpec kGetBBUStatus =
    cachedRead("getBBUStatus", Check::Controller, dcmd::kBbuGetStatus, legacy::kBbuStatus);
const EntrySpec kGetBBUCapacity =
    cachedRead("getBBUCapacity", Check::Controller, dcmd::kBbuGetCapacity, legacy::kBbuCapacity);
const EntrySpec kGetBBUDesignInfo =
    cachedRead("getBBUDesignInfo", Check::Controller, dcmd::kBbuGetDesignInfo, legacy::kBbuDesignInfo);
// The library form of a learn is the properties command without data.
const EntrySpec kStartBBULearn =
    sent("startBBULearn", Check::Controller, dcmd::kBbuLearn, kNoData, Path::PassthroughSend,
         legacy::kBbuSetPropertiesOrLearn, kBbuStatusReads);
const EntrySpec kGetBBUProperties =
    cachedRead("getBBUProperties", Check::Controller, dcmd::kBbuGetProperties, legacy::kBbuGetProperties);
// Shares its legacy code with startBBULearn; kTo, against kNoData there, says that a record goes
// along. The cached properties are named as stale, so that a later getBBUProperties does not
// return the old ones.
const EntrySpec kSetBBUProperties =
    sent("setBBUProperties", Check::Controller, dcmd::kBbuSetProperties, kTo, Path::PassthroughSend,
         legacy::kBbuSetPropertiesOrLearn, {dcmd::kBbuGetProperties, 0, 0, 0});
const EntrySpec kSetBBUSleep = sent("setBBUSleep", Check::Controller, dcmd::kBbuSleep, kNoData,
                                    Path::PassthroughSend, legacy::kBbuSleep, kBbuStatusReads);
const EntrySpec kGetBBUVpdInfo = cachedRead("getBBUVpdInfo", Check::Controller, dcmd::kBbuGetVpd);
const EntrySpec kGetBBUTtyState = cachedRead("getBBUTtyState", Check::Controller, dcmd::kEnergyPackTtyState);

// Extended enclosure list: u32 total size, u32 count, then entries that each
// start with their own u32 length.
bool enclosureListFits(const drovex::ConstRecord& answer)
{
    // The total size bounds the walk below, so it is tested against the answer before it is used.
    if (!sizeFieldFits(answer, encllistext::kEntries)) {
        return false;
    }
    // With total and at in 64 bits, at + length cannot wrap, whatever 32-bit length an entry
    // claims.
    const uint64_t total = answer.u32(encllistext::kTotalSize.offset);
    const uint32_t count = answer.u32(encllistext::kCount.offset);
    uint64_t at = encllistext::kEntries;
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t length = answer.u32(static_cast<std::size_t>(at) + encllistext::kElementSize.offset);
        // An entry must at least cover its own length field; a length of 0 would leave the walk in
        // place and let any count pass. With a total of 100, entries of 40 and 52 move from offset
        // 8 to 48 and then 100 and fit, while a second length of 60 would reach 108 and is
        // refused.
        if (length < encllistext::kElementSize.width || at + length > total) {
            return false;
        }
        at += length;
    }
    // Reached at once when the count is 0. Bytes left between the last entry and the total size
    // are accepted.
    return true;
}

void logEnclosureList(uint32_t index, const drovex::ConstRecord& answer)
{
    utils::formatted_log_t(utils::DEBUG, " [CtrlId=%d]: BK_ENCL_LIST_EXT->totalSize=%d EnclCount=%d \n") %
        index % answer.u32(encllistext::kTotalSize.offset) % answer.u32(encllistext::kCount.offset);
}

// The first pass-through read takes just the 4 bytes of the total size. With neverComplete, the
// full read follows even when the list is empty.
const ListSpec kEnclosureListExt{
    cachedRead("getEnclosureListExt", Check::Controller, dcmd::kEnclGetList, legacy::kEnclosureList),
    4,
    encllistext::kLegacyFirstReadSize,
    encllistext::kEntries,
    neverComplete,
    sizeField,
    enclosureListFits,
    logEnclosureList,
};

// Energy-pack modes: u32 count, then 8-byte modes. A count of 0 needs no second read.
bool modesComplete(const drovex::ConstRecord& first, bool)
{
    // The form flag is ignored because the first read covers kEntries bytes in either form, which
    // includes the count.
    return first.u32(bbumodes::kCount.offset) == 0;
}

uint64_t modesSize(const drovex::ConstRecord& first)
{
    // Computed in 64 bits: 4 modes need 32 bytes beyond kEntries, and a count of 536870912 would
    // wrap to 0 in a 32-bit product.
    return bbumodes::kEntries + uint64_t{first.u32(bbumodes::kCount.offset)} * bbumodes::kEntrySize;
}

bool modesFit(const drovex::ConstRecord& answer)
{
    // There is no size field to compare with, so the count is held against the bytes received. If
    // it grew from 2 to 3 between the two reads, an answer sized for 2 modes fails here.
    return modesSize(answer) <= answer.size();
}

void logModes(uint32_t index, const drovex::ConstRecord& answer)
{
    utils::formatted_log_t(utils::DEBUG, " [CtrlId=%1%]: BBU modes count=%2% ") % index %
        answer.u32(bbumodes::kCount.offset);
}

// Reads up to the first mode, then computes the full length with modesSize, where the enclosure
// list takes it from a size field.
const ListSpec kBbuModes{
    cachedRead("getBBUModes", Check::Controller, dcmd::kBbuGetModes),
    bbumodes::kEntries,
    bbumodes::kEntries,
    bbumodes::kEntries,
    modesComplete,
    modesSize,
    modesFit,
    logModes,
};

// The status of an enclosure is read with the length answered before, or
// 2048 bytes the first time.
// The controller index and the enclosure id of an entry of the command table, in the order the table fixes.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
int readEnclosureStatus(const EntrySpec& spec, uint32_t ctrlIndex, uint16_t enclId, void* status,
                        const char* serverId, const char* token)
{
    utils::formatted_log_t(utils::FUNCTION_ENTRY, " %1% \n") % spec.name;
    Target target;
    // Fills target with the operations, server key and token that the cache lookup below depends
    // on, hence the early return.
    const int resolved = resolve(spec.check, ctrlIndex, 0, serverId, token, target);
    if (resolved != STATUS_SUCCESS) {
        return resolved;
    }
    Arguments args;
    // The same arguments serve the length lookup and the read. The enclosure id in the mailbox is
    // part of the lookup key, so each enclosure has its own remembered length.
    args.mbox16(0, enclId).param16(0, enclId);
    const int cached = target.ops->getDataSizeFromCache(static_cast<uint16_t>(ctrlIndex), spec.opcode,
                                                        args.mbox, target.serverKey, target.token);
    uint32_t length = drovex::enclosurestatus::kSize;
    // A remembered 1200 is used as it is; 0, a negative result, 255 or 5000 leaves the default in
    // place. The sign is tested before the cast to unsigned.
    if (cached > 0 && cached != kNothingCached && static_cast<uint32_t>(cached) <= kEnclosureStatusMax) {
        length = static_cast<uint32_t>(cached);
    }
    return runResolved(spec, target, status, length, args);
}

} // namespace

int getEnclosureList(uint32_t ctrlIndex, void* enclList, const char* serverId, const char* token)
{
    return runEntry(kGetEnclosureList, ctrlIndex, enclList, drovex::encllist::kSize, Arguments(), serverId,
                    token);
}

int getEnclosureListExt(uint32_t ctrlIndex, void** enclList, const char* serverId, const char* token)
{
    // The 1 in mailbox byte 0 is what sets this request apart from getEnclosureList, which sends
    // the same opcode with an empty mailbox.
    return readList(kEnclosureListExt, ctrlIndex, enclList, Arguments().mbox8(0, 1), serverId, token);
}

int freeEnclosureListExt(void* enclList)
{
    return freeMem(enclList);
}

int getEnclosureStatus(uint32_t ctrlIndex, uint16_t enclId, void* status, const char* serverId,
                       const char* token)
{
    return readEnclosureStatus(kGetEnclosureStatus, ctrlIndex, enclId, status, serverId, token);
}

int getEnclosureStatusExt(uint32_t ctrlIndex, uint16_t enclId, void* status, const char* serverId,
                          const char* token)
{
    return readEnclosureStatus(kGetEnclosureStatusExt, ctrlIndex, enclId, status, serverId, token);
}

int getBBUStatus(uint32_t ctrlIndex, void* status, const char* serverId, const char* token)
{
    return runEntry(kGetBBUStatus, ctrlIndex, status, drovex::bbustatus::kSize, Arguments(), serverId, token);
}

int getBBUCapacity(uint32_t ctrlIndex, void* capacity, const char* serverId, const char* token)
{
    return runEntry(kGetBBUCapacity, ctrlIndex, capacity, drovex::bbucapacity::kSize, Arguments(), serverId,
                    token);
}

int getBBUDesignInfo(uint32_t ctrlIndex, void* designInfo, const char* serverId, const char* token)
{
    return runEntry(kGetBBUDesignInfo, ctrlIndex, designInfo, drovex::bbudesign::kSize, Arguments(), serverId,
                    token);
}

int startBBULearn(uint32_t ctrlIndex, const char* serverId, const char* token)
{
    // Null and length 0 go with the kNoData of the spec; a buffer has no place in this command.
    return runEntry(kStartBBULearn, ctrlIndex, nullptr, 0, Arguments(), serverId, token);
}

int getBBUProperties(uint32_t ctrlIndex, void* properties, const char* serverId, const char* token)
{
    return runEntry(kGetBBUProperties, ctrlIndex, properties, drovex::bbuproperties::kSize, Arguments(),
                    serverId, token);
}

int setBBUProperties(uint32_t ctrlIndex, void* properties, const char* serverId, const char* token)
{
    // Uses the same record size as getBBUProperties, so a record read there can be altered and
    // written back.
    return runEntry(kSetBBUProperties, ctrlIndex, properties, drovex::bbuproperties::kSize, Arguments(),
                    serverId, token);
}

int setBBUSleep(uint32_t ctrlIndex, const char* serverId, const char* token)
{
    return runEntry(kSetBBUSleep, ctrlIndex, nullptr, 0, Arguments(), serverId, token);
}

int getBBUModes(uint32_t ctrlIndex, void** modes, const char* serverId, const char* token)
{
    return readList(kBbuModes, ctrlIndex, modes, Arguments(), serverId, token);
}

int freeBBUModes(void* modes)
{
    return freeMem(modes);
}

int getBBUVpdInfo(uint32_t ctrlIndex, void* vpd, uint8_t valueA, uint8_t valueB, const char* serverId,
                  const char* token)
{
    // The values fill mailbox bytes 0 and 1 in this order; swapping them asks for something else.
    return runEntry(kGetBBUVpdInfo, ctrlIndex, vpd, drovex::bbuvpd::kSize,
                    Arguments().mbox8(0, valueA).mbox8(1, valueB), serverId, token);
}

int getBBUTtyState(uint32_t ctrlIndex, void* ttyState, const char* serverId, const char* token)
{
    return runEntry(kGetBBUTtyState, ctrlIndex, ttyState, drovex::bbuttystate::kSize, Arguments(), serverId,
                    token);
}

} // namespace repository::commands
