// Drive-security keys, personality, behaviour mode and profiles, pinned
// cache, cache details, performance collection and the TTY log. None of
// these has a library form: they always send a DCMD frame.
#include "repository/commands/Entries.h"
#include "repository/commands/EntrySupport.h"
#include "repository/commands/ListReads.h"

#include "repository/RepositoryStatus.h"
#include "utils/Logger.h"

#include "controllerlib/DcmdOpcodes.h"
#include "controllerlib/LibStatus.h"
#include "controllerlib/records/ControllerSettings.h"
#include "controllerlib/records/WholeRecords.h"

#include <cstdlib>

namespace repository::commands {

namespace {

namespace dcmd = drovex::dcmd;

// Manages a controller's security keys, personality, behaviour mode, profiles, pinned cache,
// performance collection and TTY log. Most entries fill a mailbox and pass a constant spec to
// runEntry; specs that change keys, personality or mode name the cached reads to drop. The two
// auto-configuration reads share an opcode and go through readAutoConfigFunction, which gives each
// its own cache key. The profile list has a variable length and goes through readList with the
// profile helpers, while getCacheDetails allocates the block it returns.
constexpr int kCacheDetailsNoMemory = 32789;

// Profile list: u16 profile size at 4, u16 count at 6, 64-byte entries from 16.
constexpr uint32_t kProfileFirstRead = drovex::profilelist::kFirstReadSize;
constexpr uint32_t kProfileHeader = drovex::profilelist::kHeaderSize;
constexpr uint32_t kProfileEntrySize = drovex::profilelist::kEntrySize;
// The offsets come from the field definitions of the record, so the helpers below follow the
// record if its layout moves.
constexpr std::size_t kProfileSizeField = drovex::profilelist::kProfileSize.offset;
constexpr std::size_t kProfileCountField = drovex::profilelist::kEntryCount.offset;

// What a change of the drive-security key changes.
constexpr StaleList kKeyReads{dcmd::kSecurityGetKeyId, dcmd::kSecurityGetSuggestedKey, dcmd::kCtrlGetInfo, 0};
// Shared by setControllerPersonalityInfo and setControllerProfileInfo, which send the same opcode.
// Either can change the personality, the profile list and the controller information, all of which
// may be cached.
constexpr StaleList kPersonalityReads{dcmd::kPersonalityGet, dcmd::kProfileGetList, dcmd::kCtrlGetInfo, 0};

const EntrySpec kGetControllerPersonalityInfo =
    cachedRead("getControllerPersonalityInfo", Check::Controller, dcmd::kPersonalityGet, kNoLibraryForm,
               "getControllerPersonalityInfo failed for [CTRL_ID = %d; rval = %u] \n");
// Shares its opcode with getKeyIDForDevice. For device 0xFFFF the two compared key bytes match as
// well, so one cached answer can serve both entries.
const EntrySpec kGetControllerLockKey =
    cachedRead("getControllerLockKey", Check::Controller, dcmd::kSecurityGetKeyId, kNoLibraryForm,
               "getControllerLockKey failed for [CTRL_ID = %d; rval = %u] \n");
const EntrySpec kEnablePerfInfo =
    sent("enablePerfInfo", Check::Controller, dcmd::kPerfInfoEnable, kNoData, Path::LibraryRead,
         kNoLibraryForm, StaleList{}, "enablePerfInfo failed for [CtrlId=%d]\n");
const EntrySpec kGetKeyIDForDevice =
    cachedRead("getKeyIDForDevice", Check::Controller, dcmd::kSecurityGetKeyId, kNoLibraryForm,
               "getKeyIDForDevice failed for [CTRL_ID = %d; rval = %u] \n");
// The flag-1 form of the controller's key id (device 0xFFFF, mailbox byte 2 =
// 1) differs from the plain one only beyond the two key bytes the cache
// compares: it is read uncached so that neither answers for the other.
const EntrySpec kGetKeyIDForDeviceUncached =
    sent("getKeyIDForDevice", Check::Controller, dcmd::kSecurityGetKeyId, kFrom, Path::LibraryRead,
         kNoLibraryForm, StaleList{}, "getKeyIDForDevice failed for [CTRL_ID = %d; rval = %u] \n");
const EntrySpec kGetControllerSuggestedScurityKey =
    cachedRead("getControllerSuggestedScurityKey", Check::Controller, dcmd::kSecurityGetSuggestedKey);
const EntrySpec kCreateKeyController =
    sent("createKeyController", Check::Controller, dcmd::kSecurityCreateKey, kTo, Path::PassthroughSend,
         kNoLibraryForm, kKeyReads, "createKeyController failed for [CTRL_ID = %d; rval = %u] \n");
const EntrySpec kChangeKeyController =
    sent("changeKeyController", Check::Controller, dcmd::kSecurityChangeKey, kTo, Path::LibrarySend,
         kNoLibraryForm, kKeyReads, "changeKeyController failed for [CTRL_ID = %d; rval = %u] \n");
// Authenticating changes no key, yet it drops the same cached reads as creating, changing or
// deleting one, so later reads see the controller's state after it.
const EntrySpec kAuthenticateKeyController = sent(
    "authenticateKeyController", Check::Controller, dcmd::kSecurityAuthenticateKey, kTo, Path::LibrarySend,
    kNoLibraryForm, kKeyReads, "authenticateKeyController failed for [CTRL_ID = %d; rval = %u] \n");
const EntrySpec kDeleteKeyController =
    sent("deleteKeyController", Check::Controller, dcmd::kSecurityDeleteKey, kNoData, Path::LibrarySend,
         kNoLibraryForm, kKeyReads);
const EntrySpec kGetPinnedCacheList =
    cachedRead("getPinnedCacheList", Check::Controller, dcmd::kPinnedCacheGetList);
// Discarding alters the pinned-cache list and may alter the controller information, so both cached
// answers are dropped.
const EntrySpec kDiscardPinnedCache =
    sent("discardPinnedCache", Check::Controller, dcmd::kPinnedCacheDiscard, kNoData, Path::PassthroughSend,
         kNoLibraryForm, {dcmd::kPinnedCacheGetList, dcmd::kCtrlGetInfo, 0, 0});
const EntrySpec kGetControllerAutoConfig =
    cachedRead("getControllerAutoConfig", Check::Controller, dcmd::kCfgAutoConfig);
const EntrySpec kSetControllerPersonalityInfo =
    sent("setControllerPersonalityInfo", Check::Controller, dcmd::kPersonalitySet, kNoData,
         Path::PassthroughSend, kNoLibraryForm, kPersonalityReads);
// Writes through the opcode that the two auto-configuration reads use, with mailbox function 1.
// That opcode is therefore in its own stale list, so neither read returns settings from before the
// change.
const EntrySpec kSetControllerBehaviorMode =
    sent("setControllerBehaviorMode", Check::Controller, dcmd::kCfgAutoConfig, kTo, Path::PassthroughSend,
         kNoLibraryForm, {dcmd::kCfgAutoConfig, dcmd::kCtrlGetInfo, 0, 0});
const EntrySpec kGetControllerPersonalityModeSupportedParams =
    cachedRead("getControllerPersonalityModeSupportedParams", Check::Controller, dcmd::kCfgAutoConfig);
// Same opcode as setControllerPersonalityInfo, but with direction kTo, because this form carries a
// data block.
const EntrySpec kSetControllerProfileInfo =
    sent("setControllerProfileInfo", Check::Controller, dcmd::kPersonalitySet, kTo, Path::PassthroughSend,
         kNoLibraryForm, kPersonalityReads);
const EntrySpec kGetCacheDetails =
    sent("getCacheDetails", Check::Controller, dcmd::kCacheGetDetails, kFrom, Path::LibraryRead,
         kNoLibraryForm, StaleList{}, "getCacheDetails failed for [CtrlId=%d] \n");
// Sent uncached, so each call reads the log anew and an earlier answer cannot stand in for it.
const EntrySpec kReadTTYLogInfo =
    sent("readTTYLogInfo", Check::Controller, dcmd::kTtyLogRead, kFrom, Path::LibraryRead, kNoLibraryForm,
         StaleList{}, "readTTYLogInfo failed for [CTRL_ID = %d; rval = %u] \n");
const EntrySpec kClearTTYLogInfo =
    sent("clearTTYLogInfo", Check::Controller, dcmd::kTtyLogClear, kNoData, Path::PassthroughSend,
         kNoLibraryForm, StaleList{}, "clearTTYLogInfo failed for [CTRL_ID = %d; rval = %u] \n");

// The two reads of opcode 0x04070100 keyed apart from their mailbox: key
// bytes 0-1 = (mailbox function << 4) | mode.
int readAutoConfigFunction(const EntrySpec& spec, uint32_t index, void* buffer, const Arguments& args,
                           uint16_t keyValue, const char* serverId, const char* token)
{
    utils::formatted_log_t(utils::FUNCTION_ENTRY, " %1% \n") % spec.name;
    Target target;
    // A failed resolve returns before any command record is built, so the caller's buffer stays as
    // it was.
    const int status = resolve(spec.check, index, 0, serverId, token, target);
    if (status != STATUS_SUCCESS) {
        return status;
    }
    // The real mailbox holds the mode in byte 4, beyond the two key bytes the cache compares, so
    // two modes would otherwise share one cached answer. This separate block is used for the cache
    // only. Function 3 with mode 2 gets key 0x32, while function 0 with mode 2 gets 0x02.
    Arguments key;
    key.mbox16(0, keyValue);
    utils::formatted_log_t(utils::DEBUG, " [%1%] key=%2% mode=%3% ") % spec.name %
        static_cast<unsigned>(key.mbox[0]) % static_cast<unsigned>(args.mbox[4]);
    CommandRecord record(index);
    // The frame carries args.mbox, the mailbox the controller acts on; the made-up key must not
    // end up here. The buffer has to hold drovex::autoconfig::kSize bytes.
    record.dcmd(spec.opcode, spec.direction, buffer, drovex::autoconfig::kSize, args.mbox);
    // Calls runPath directly because the cache key differs from the mailbox that is sent.
    return runPath(target, Path::CachedRead, record, spec.opcode, key.mbox);
}

// Profile list: 16-byte header and `count` 64-byte profiles.
bool profilesComplete(const drovex::ConstRecord& first, bool)
{
    // With a count of zero there are no entries to fetch, so the first answer is already the whole
    // list.
    return first.u16(kProfileCountField) == 0;
}

uint64_t profilesSize(const drovex::ConstRecord& first)
{
    // The count is widened to 64 bits before the multiplication. Three profiles give 16 + 3 * 64 =
    // 208 bytes; the largest count, 65535, gives 4194256.
    return kProfileHeader + uint64_t{first.u16(kProfileCountField)} * kProfileEntrySize;
}

bool profilesFit(const drovex::ConstRecord& answer)
{
    // Checks the count against the bytes actually held, so that entries are not read past the end.
    // In a 208-byte answer a count of 3 fits, but a count of 4 would need 272 bytes and is
    // refused.
    return profilesSize(answer) <= answer.size();
}

void logProfiles(uint32_t, const drovex::ConstRecord& answer)
{
    utils::formatted_log_t(utils::DEBUG, " BK_DCMD_CTRL_PROFILE_LIST_GET profCount = %d ProfileSize=%d \n") %
        answer.u16(kProfileCountField) % answer.u16(kProfileSizeField);
    utils::formatted_log_t(utils::DEBUG, " size is =%d \n") % answer.size();
}

// The initialisers are positional: two lengths for the first read, the header length, then the
// four helpers in the order complete, size, fits, log. Unlike the target-id lists, this one can
// finish after its first read.
const ListSpec kProfileList{
    cachedRead("getControllerProfileInfo", Check::Controller, dcmd::kProfileGetList),
    kProfileFirstRead,
    kProfileFirstRead,
    kProfileHeader,
    profilesComplete,
    profilesSize,
    profilesFit,
    logProfiles,
};

} // namespace

int getControllerPersonalityInfo(uint32_t ctrlIndex, void* personality, const char* serverId,
                                 const char* token)
{
    return runEntry(kGetControllerPersonalityInfo, ctrlIndex, personality, drovex::personalityinfo::kSize,
                    Arguments(), serverId, token);
}

// 0xFFFF in place of a device id asks for the controller's own key id.
int getControllerLockKey(uint32_t ctrlIndex, void* keyId, const char* serverId, const char* token)
{
    return runEntry(kGetControllerLockKey, ctrlIndex, keyId, drovex::keyid::kSize,
                    Arguments().mbox16(0, 0xFFFF), serverId, token);
}

// An entry of the command table: its parameters are those the library's table fixes.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
int enablePerfInfo(uint32_t ctrlIndex, uint16_t mode, uint16_t value, const char* serverId, const char* token)
{
    Arguments args;
    // The first mailbox word runs opposite to the mode: mode 0 sends 1, and mode 1 sends 0
    // together with the value in bytes 4-5 and the constant 6 in byte 6. The value is ignored in
    // mode 0.
    if (mode == 0) {
        args.mbox32(0, 1);
    } else if (mode == 1) {
        args.mbox32(0, 0).mbox16(4, value).mbox8(6, 0x06).mbox8(7, 0);
    } else {
        utils::formatted_log_t(utils::ERROR, "enablePerfInfo: unknown mode %1%") % mode;
        // An unknown mode ends here, before the controller is resolved or anything is sent.
        return drovex::kStatusInvalidParameter;
    }
    // A zeroed local block accompanies the command. It ends with this call, so nothing written to
    // it reaches the caller.
    uint8_t block[drovex::perfinfo::kSize] = {};
    return runEntry(kEnablePerfInfo, ctrlIndex, block, drovex::perfinfo::kSize, args, serverId, token);
}

// An entry of the command table: its parameters are those the library's table fixes.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
int getKeyIDForDevice(uint32_t ctrlIndex, uint8_t flag, uint16_t deviceId, void* keyId, const char* serverId,
                      const char* token)
{
    Arguments args;
    args.mbox16(0, deviceId);
    const bool controllerKeyWithFlag = deviceId == 0xFFFF && flag == 1;
    // The flag matters only for the controller's own key. For device 12 with flag 1, byte 2 is
    // left alone and the cached spec is used; for 0xFFFF, a flag other than 1 gives 0.
    if (deviceId == 0xFFFF) {
        args.mbox8(2, controllerKeyWithFlag ? 1 : 0);
    }
    // Both specs carry the same name and failure text, so the log does not show which of the two
    // ran.
    return runEntry(controllerKeyWithFlag ? kGetKeyIDForDeviceUncached : kGetKeyIDForDevice, ctrlIndex, keyId,
                    drovex::keyid::kSize, args, serverId, token);
}

int getControllerSuggestedScurityKey(uint32_t ctrlIndex, void* key, const char* serverId, const char* token)
{
    return runEntry(kGetControllerSuggestedScurityKey, ctrlIndex, key, drovex::suggestedkey::kSize,
                    Arguments(), serverId, token);
}

// An entry of the command table: its parameters are those the library's table fixes.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
int createKeyController(uint32_t ctrlIndex, void* keyRecord, uint8_t value, uint8_t flagA, uint8_t flagB,
                        uint8_t flagC, const char* serverId, const char* token)
{
    // The flags override value in a fixed order: flagC, then flagA, then flagB. With value 1 and
    // both flagA and flagB set to 1, the function is 10. A flag counts only when it equals 1; with
    // none set, value is sent unchanged.
    uint8_t function = value;
    if (flagC == 1) {
        function = 16;
    } else if (flagA == 1) {
        function = 10;
    } else if (flagB == 1) {
        function = 4;
    }
    return runEntry(kCreateKeyController, ctrlIndex, keyRecord, drovex::createkey::kSize,
                    Arguments().mbox8(0, function), serverId, token);
}

// The caller's record must hold drovex::changekey::kSize bytes, as that many are sent. The create,
// change and authenticate records each have their own length.
int changeKeyController(uint32_t ctrlIndex, void* keyRecord, const char* serverId, const char* token)
{
    return runEntry(kChangeKeyController, ctrlIndex, keyRecord, drovex::changekey::kSize, Arguments(),
                    serverId, token);
}

int authenticateKeyController(uint32_t ctrlIndex, void* keyRecord, const char* serverId, const char* token)
{
    return runEntry(kAuthenticateKeyController, ctrlIndex, keyRecord, drovex::authenticatekey::kSize,
                    Arguments(), serverId, token);
}

int deleteKeyController(uint32_t ctrlIndex, const char* serverId, const char* token)
{
    return runEntry(kDeleteKeyController, ctrlIndex, nullptr, 0, Arguments(), serverId, token);
}

int getPinnedCacheList(uint32_t ctrlIndex, void* pinnedList, const char* serverId, const char* token)
{
    return runEntry(kGetPinnedCacheList, ctrlIndex, pinnedList, drovex::pinnedcachelist::kSize, Arguments(),
                    serverId, token);
}

// Byte 0 names the drive and byte 1 is fixed at 1, so a call discards the cache of the one target
// given.
int discardPinnedCache(uint32_t ctrlIndex, uint8_t targetId, const char* serverId, const char* token)
{
    return runEntry(kDiscardPinnedCache, ctrlIndex, nullptr, 0, Arguments().mbox8(0, targetId).mbox8(1, 1),
                    serverId, token);
}

int getControllerAutoConfig(uint32_t ctrlIndex, void* autoConfig, const char* serverId, const char* token,
                            // An entry of the command table: its parameters are those the library's table
                            // fixes.
                            // NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
                            uint32_t flag, uint16_t mode)
{
    Arguments args;
    args.mbox32(0, 0);
    // With flag 0 the mode stays out of the mailbox, though it still forms the cache key below.
    if (flag != 0) {
        args.mbox8(4, static_cast<uint8_t>(mode));
    }
    // The mode itself is the key, because function 0 adds nothing to it. It has to stay below 16:
    // a mode of 0x30 would equal the key of function 3 with mode 0.
    return readAutoConfigFunction(kGetControllerAutoConfig, ctrlIndex, autoConfig, args, mode, serverId,
                                  token);
}

int setControllerPersonalityInfo(uint32_t ctrlIndex, uint16_t personality, const char* serverId,
                                 const char* token)
{
    return runEntry(kSetControllerPersonalityInfo, ctrlIndex, nullptr, 0, Arguments().mbox16(0, personality),
                    serverId, token);
}

// Passes the controller index to readList instead of a resolved target, and does no pass-through
// check of its own as the target-id lists do.
int getControllerProfileInfo(uint32_t ctrlIndex, void** profileList, const char* serverId, const char* token)
{
    utils::formatted_log_t(utils::DEBUG, " nOffsetVal=%d \n") % kProfileCountField;
    return readList(kProfileList, ctrlIndex, profileList, Arguments(), serverId, token);
}

// The 1 in the first mailbox word selects the writing function of the opcode; 0 and 3 are the
// reads. The record has the same length in all three.
int setControllerBehaviorMode(uint32_t ctrlIndex, void* behaviorMode, const char* serverId, const char* token)
{
    return runEntry(kSetControllerBehaviorMode, ctrlIndex, behaviorMode, drovex::autoconfig::kSize,
                    Arguments().mbox32(0, 1), serverId, token);
}

int getControllerPersonalityModeSupportedParams(uint32_t ctrlIndex, void* params, const char* serverId,
                                                const char* token, uint16_t mode)
{
    Arguments args;
    // Function 3 goes in the first word and the mode in byte 4, so mode 2 sends 3 and 2 while the
    // cache key becomes 0x32.
    args.mbox32(0, 3).mbox8(4, static_cast<uint8_t>(mode));
    return readAutoConfigFunction(kGetControllerPersonalityModeSupportedParams, ctrlIndex, params, args,
                                  static_cast<uint16_t>(0x30 | mode), serverId, token);
}

// The profile is selected by the mailbox; the command still carries its
// 24-byte block, zeroed.
int setControllerProfileInfo(uint32_t ctrlIndex, const char* serverId, const char* token, uint16_t valueA,
                             uint16_t valueB)
{
    uint8_t block[drovex::profileblock::kSize] = {};
    // valueA fills mailbox bytes 0-1 and valueB bytes 2-3.
    return runEntry(kSetControllerProfileInfo, ctrlIndex, block, drovex::profileblock::kSize,
                    Arguments().mbox16(0, valueA).mbox16(2, valueB), serverId, token);
}

int getCacheDetails(uint32_t ctrlIndex, void** cacheDetails, const char* serverId, const char* token)
{
    utils::formatted_log_t(utils::FUNCTION_ENTRY, " %1% \n") % kGetCacheDetails.name;
    Target target;
    const int status = resolve(Check::Controller, ctrlIndex, 0, serverId, token, target);
    if (status != STATUS_SUCCESS) {
        return status;
    }
    // Checked after resolve, so a controller that cannot be resolved is reported first, even when
    // the pointer is null.
    if (cacheDetails == nullptr) {
        return drovex::kStatusInvalidParameter;
    }
    // Zeroed memory means that bytes the controller leaves unwritten read as 0.
    void* block = std::calloc(1, drovex::cachedetails::kSize);
    if (block == nullptr) {
        utils::formatted_log_t(utils::ERROR, " [%s] memory allocation failed \n") % "getCacheDetails";
        // Returned before *cacheDetails is assigned, so the caller's pointer keeps its old value.
        return kCacheDetailsNoMemory;
    }
    *cacheDetails = block;
    // The block is already in *cacheDetails when the command runs and is not released here on
    // failure, so the caller has to free it whatever the status. runResolved takes the target
    // found above, which avoids resolving twice.
    return runResolved(kGetCacheDetails, target, block, drovex::cachedetails::kSize,
                       Arguments().mbox16(0, 2));
}

// The caller picks the length, and ttyLog must hold that many bytes. As length has 16 bits, one
// call asks for at most 65535; the offset in mailbox bytes 0-3 selects where reading starts.
int readTTYLogInfo(uint32_t ctrlIndex, uint16_t length, uint32_t offset, void* ttyLog, const char* serverId,
                   const char* token)
{
    return runEntry(kReadTTYLogInfo, ctrlIndex, ttyLog, length, Arguments().mbox32(0, offset), serverId,
                    token);
}

int clearTTYLogInfo(uint32_t ctrlIndex, const char* serverId, const char* token)
{
    return runEntry(kClearTTYLogInfo, ctrlIndex, nullptr, 0, Arguments(), serverId, token);
}

} // namespace repository::commands
