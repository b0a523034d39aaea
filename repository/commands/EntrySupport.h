#pragma once

// The one mechanism behind every controller entry of the command table:
// validate the identifiers, resolve the server, build the command record in
// the form the controller's edition needs (DCMD frame or library command),
// run it along the entry's path (cached read, pass-through send, library
// send or library read) and turn the result into the entry's status.
//
// An entry is described by an EntrySpec (what it sends) and an Arguments
// value (the mailbox and parameter bytes of this call).

#include "repository/RepositoryOps.h"

#include "controllerlib/LegacyCommands.h"
#include "controllerlib/LibCommand.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>

namespace repository::commands {

// What an entry validates before anything else.
enum class Check : uint8_t {
    None,
    Controller,   // validateControllerId
    Drive,        // validatePDId with Arguments::checkId
    LogicalDrive, // validateLDTargetId with Arguments::checkId
};

// The repository operation that runs the record.
enum class Path : uint8_t {
    CachedRead,      // getQDDPassthruCmd, keyed by (opcode, mailbox)
    PassthroughSend, // setQDDPassthruCmd
    LibrarySend,     // setQDCmd
    LibraryRead,     // getQDCmd
};

// When the library-command form is sent.
enum class LegacyUse : uint8_t {
    Never,              // always the DCMD frame (every edition)
    WithoutPassthrough, // on editions without DCMD pass-through
    Always,             // on every edition
};

constexpr std::size_t kMaxStale = 4;
// Cached reads a successful write makes stale on its controller (0 ends the list).
using StaleList = std::array<uint32_t, kMaxStale>;

// DCMD directions.
constexpr uint8_t kFrom = drovex::kDirFromController;
constexpr uint8_t kTo = drovex::kDirToController;
constexpr uint8_t kNoData = drovex::kDirNone;

struct EntrySpec {
    const char* name;
    Check check;
    uint32_t opcode; // the DCMD opcode; for library-only reads the cache key (pseudo-opcode)
    uint8_t direction;
    Path path;
    LegacyUse legacyUse;
    drovex::LegacyCommand legacy;
    Path legacyPath;
    const char* errorText; // logged with (controller index, status) when the result is not 0; null: none
    StaleList stale;
};

// No library form.
constexpr drovex::LegacyCommand kNoLibraryForm{0xFF, 0xFF};

constexpr LegacyUse legacyUseOf(drovex::LegacyCommand legacy)
{
    return legacy.type == kNoLibraryForm.type ? LegacyUse::Never : LegacyUse::WithoutPassthrough;
}

// A cached read (in both forms, keyed by the DCMD opcode).
constexpr EntrySpec cachedRead(const char* name, Check check, uint32_t opcode,
                               drovex::LegacyCommand legacy = kNoLibraryForm, const char* errorText = nullptr)
{
    return EntrySpec{
        name,      check,      opcode, kFrom, Path::CachedRead, legacyUseOf(legacy), legacy, Path::CachedRead,
        errorText, StaleList{}};
}

// A command sent uncached on `path`; its library form (if any) goes by library send.
constexpr EntrySpec sent(const char* name, Check check, uint32_t opcode, uint8_t direction, Path path,
                         drovex::LegacyCommand legacy = kNoLibraryForm, StaleList stale = StaleList{},
                         const char* errorText = nullptr)
{
    return EntrySpec{
        name,      check, opcode, direction, path, legacyUseOf(legacy), legacy, Path::LibrarySend,
        errorText, stale};
}

// A library command sent on every edition (no DCMD form); `key` is the
// cache key of a cached read.
constexpr EntrySpec libraryOnly(const char* name, Check check, drovex::LegacyCommand legacy, Path path,
                                uint32_t key = 0, StaleList stale = StaleList{},
                                const char* errorText = nullptr)
{
    return EntrySpec{name, check, key, kNoData, path, LegacyUse::Always, legacy, path, errorText, stale};
}

// The per-call bytes of an entry.
struct Arguments {
    uint8_t mbox[drovex::kMboxSize] = {};       // DCMD mailbox, also the cache key of reads
    uint8_t params[drovex::kCmdParamSize] = {}; // library-command parameter bytes
    uint16_t checkId = 0;                       // device id or target id for Check::Drive / LogicalDrive
    bool paramsWithDcmd = false;                // the parameter bytes also ride beside a DCMD frame
    uint8_t key[drovex::kMboxSize] = {};        // the cache key when it is not the mailbox
    bool ownKey = false;

    Arguments& mbox8(std::size_t offset, uint8_t value);
    Arguments& mbox16(std::size_t offset, uint16_t value);
    Arguments& mbox32(std::size_t offset, uint32_t value);
    Arguments& param8(std::size_t offset, uint8_t value);
    Arguments& param16(std::size_t offset, uint16_t value);
    Arguments& param32(std::size_t offset, uint32_t value);
    Arguments& id(uint16_t value);
    Arguments& withDcmd();
    // Keys cached reads by bytes 0-1 = value (the rest zero) instead of the mailbox.
    Arguments& keyed(uint16_t value);
    const uint8_t* cacheKey() const { return ownKey ? key : mbox; }
};

// The resolved surroundings of one call: the operation table and the server.
struct Target {
    const RepositoryOps* ops = nullptr;
    uint32_t index = 0;
    int serverKey = 0;
    const char* token = "";
};

// The repository's operation table, or null while it is not initialised;
// tests may put a fake in its place (null restores the repository's).
const RepositoryOps* operations();
void replaceOperationsForTest(const RepositoryOps* fake);
// True while a test's operations are in place.
bool operationsReplaced();

// Steps 2 to 4 of every entry: validation (12 for a controller index above
// 16 bits, at once), operation table (1025) and server key (1043 for an
// unknown server id, at once). 0 or the status.
int resolve(Check check, uint32_t index, uint16_t checkId, const char* serverId, const char* token,
            Target& target);
// True when the controller's edition takes DCMD pass-through.
bool hasPassthrough(const Target& target);

// One command record with its DCMD frame, filled for one form.
class CommandRecord {
public:
    explicit CommandRecord(uint32_t index);
    CommandRecord(const CommandRecord&) = delete;
    CommandRecord& operator=(const CommandRecord&) = delete;

    void dcmd(uint32_t opcode, uint8_t direction, void* data, uint32_t length, const uint8_t* mbox);
    void library(drovex::LegacyCommand command, void* data, uint32_t size, const uint8_t* params);
    void setParams(const uint8_t* params);
    // Type 6 command 0 with a SCSI frame.
    void scsi(void* frame, uint32_t size, uint16_t deviceId);
    drovex::LibCommandParam* param() { return &m_param; }

private:
    drovex::LibCommandParam m_param{};
    drovex::DcmdFrame m_frame{};
};

// Runs a record along a path; the cache key is (opcode, key). The result cut to 16 bits.
int runPath(const Target& target, Path path, CommandRecord& record, uint32_t opcode, const uint8_t* key);

// The whole common pattern: resolve, build the record for the edition's
// form, run it, log the error text, mark stale data after a successful
// write. `buffer` and `length` are the data of both forms.
int runEntry(const EntrySpec& spec, uint32_t index, void* buffer, uint32_t length, const Arguments& args,
             const char* serverId, const char* token);
// The same for a target that is already resolved.
int runResolved(const EntrySpec& spec, const Target& target, void* buffer, uint32_t length,
                const Arguments& args);

// The data of one form of a command.
struct FormData {
    void* data;
    uint32_t length;
};
// For entries whose two forms carry different data.
int runResolved(const EntrySpec& spec, const Target& target, FormData dcmdData, FormData libraryData,
                const Arguments& args);

// A success status for the purpose of stale marking: 0, or 116 (done, takes
// effect after a reboot).
bool isWriteSuccess(int status);
// Marks cached reads of a controller stale after a successful write, each
// counting one update more (Repository::markOpcodeChanged).
void markStale(const Target& target, std::initializer_list<uint32_t> opcodes);
void markStale(const Target& target, const StaleList& opcodes);

// Logs an entry's error text with (controller index, status) at the error level.
void logFailure(const char* text, uint32_t index, int status);

} // namespace repository::commands
