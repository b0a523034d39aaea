/*
 * Carries one controller command from its spec to the hardware library and back. runEntry
 * validates the index and credentials into a Target through resolve, then runResolved fills a
 * CommandRecord in passthrough or library form, sends it with runPath, and marks cached reads
 * stale after a successful write. A caller that already holds a Target can start at runResolved,
 * but only after resolve succeeded, because later steps dereference its operations table
 * unchecked. The replaceable operations pointer is the state shared between calls here.
 */
#include "repository/commands/EntrySupport.h"

#include "repository/Repository.h"
#include "repository/RepositoryStatus.h"
#include "repository/commands/ValidationMemo.h"
#include "repository/commands/Validators.h"
#include "utils/Logger.h"

#include "controllerlib/DcmdOpcodes.h"
#include "controllerlib/RecordAccess.h"

#include <atomic>
#include <cstring>
#include <limits>
#include <vector>

namespace repository::commands {

namespace {

// Null means the real table is in use. The pointer is not owned, so a replacement must outlive
// every Target resolved while it was set.
std::atomic<const RepositoryOps*> g_fakeOperations{nullptr};

// The setters pass sizeof of their own array as the room, which works only while those members
// stay true arrays and not pointers.
void put(uint8_t* bytes, std::size_t room, std::size_t offset, std::size_t width, uint64_t value)
{
    drovex::MutableRecord(bytes, room).set(offset, width, value);
}

} // namespace

// The mailbox and parameter setters differ in array and byte width only, and return the object for
// chaining. A later call overwrites overlapping bytes: mbox16 at offset 2 covers bytes 2 and 3.
Arguments& Arguments::mbox8(std::size_t offset, uint8_t value)
{
    put(mbox, sizeof(mbox), offset, 1, value);
    return *this;
}

Arguments& Arguments::mbox16(std::size_t offset, uint16_t value)
{
    put(mbox, sizeof(mbox), offset, 2, value);
    return *this;
}

Arguments& Arguments::mbox32(std::size_t offset, uint32_t value)
{
    put(mbox, sizeof(mbox), offset, 4, value);
    return *this;
}

Arguments& Arguments::param8(std::size_t offset, uint8_t value)
{
    put(params, sizeof(params), offset, 1, value);
    return *this;
}

Arguments& Arguments::param16(std::size_t offset, uint16_t value)
{
    put(params, sizeof(params), offset, 2, value);
    return *this;
}

Arguments& Arguments::param32(std::size_t offset, uint32_t value)
{
    put(params, sizeof(params), offset, 4, value);
    return *this;
}

// Read by runEntry alone, which hands it to resolve for the drive and logical drive checks;
// runResolved ignores it.
Arguments& Arguments::id(uint16_t value)
{
    checkId = value;
    return *this;
}

// Matters for the passthrough form only, since the library form takes the parameters regardless.
Arguments& Arguments::withDcmd()
{
    paramsWithDcmd = true;
    return *this;
}

Arguments& Arguments::keyed(uint16_t value)
{
    // Clearing first leaves the bytes after the two-byte value zero, so a repeated call keeps
    // nothing of an earlier key.
    std::memset(key, 0, sizeof(key));
    put(key, sizeof(key), 0, 2, value);
    ownKey = true;
    return *this;
}

const RepositoryOps* operations()
{
    // Loaded once, so the pointer tested is the pointer returned even if another thread swaps it
    // in between.
    const RepositoryOps* fake = g_fakeOperations.load();
    return fake != nullptr ? fake : getVornRepoInfo();
}

// Passing null brings the real table back. A Target resolved earlier keeps the table it was given.
void replaceOperationsForTest(const RepositoryOps* fake)
{
    g_fakeOperations.store(fake);
}

bool operationsReplaced()
{
    return g_fakeOperations.load() != nullptr;
}

int resolve(Check check, uint32_t index, uint16_t checkId, const char* serverId, const char* token,
            Target& target)
{
    // Controllers are numbered in 16 bits: a wider index names none, and is
    // never cut down to another controller's by the checks and the cache.
    if (index > std::numeric_limits<uint16_t>::max()) {
        // For example, 65536 cut to 16 bits would become controller 0.
        return STATUS_INVALID_ID;
    }
    int status = STATUS_SUCCESS;
    switch (check) {
    case Check::Controller:
        status = validateControllerId(index, serverId, token);
        break;
    case Check::Drive:
        status = validatePDId(index, checkId, serverId, token);
        break;
    case Check::LogicalDrive:
        status = validateLDTargetId(index, checkId, serverId, token);
        break;
    // Leaves the status at success, so the range test, the operations table and the server lookup
    // still decide.
    case Check::None:
        break;
    }
    if (status != STATUS_SUCCESS) {
        return lowStatus(status);
    }
    target.ops = operations();
    if (target.ops == nullptr) {
        return STATUS_NOT_INITIALISED;
    }
    target.serverKey = serverKeyOf(serverId);
    // The lookup reports failure through the key itself, so it must be tested before the key is
    // used. The target is only partly filled on this return.
    if (target.serverKey == STATUS_UNKNOWN_SERVER) {
        return STATUS_UNKNOWN_SERVER;
    }
    target.index = index;
    target.token = token != nullptr ? token : "";
    return STATUS_SUCCESS;
}

bool hasPassthrough(const Target& target)
{
    // The local server's editions stay with its controllers for a server generation.
    const bool memo = target.serverKey == 0 && !operationsReplaced();
    // Taken before the query, so an answer is filed under the generation in which it was asked
    // for, even if the generation moves on meanwhile.
    const uint64_t generation = Repository::instance().serverGeneration();
    bool found = false;
    if (memo &&
        ValidationMemo::instance().lookup(MemoList::Passthrough, 0, target.index, generation, 1, found)) {
        // The lookup's return value says whether an answer is kept; found carries the answer
        // itself.
        return found;
    }
    // The narrowing loses nothing for a resolved target, as resolve refuses an index above 65535.
    const bool passthrough = target.ops->isDcmdPassThruSupported(static_cast<uint16_t>(target.index),
                                                                 target.serverKey, target.token) != 0;
    if (memo) {
        // A supported controller is kept as the list {1} and an unsupported one as an empty list,
        // so the lookup of 1 above also answers "no" without asking again.
        ValidationMemo::instance().keep(MemoList::Passthrough, 0, target.index, generation,
                                        passthrough ? std::vector<uint32_t>{1} : std::vector<uint32_t>{});
    }
    return passthrough;
}

CommandRecord::CommandRecord(uint32_t index)
{
    m_param.ctrlId = index;
}

// Opcode, direction and length of one frame: the opcode and direction constants of its command.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
void CommandRecord::dcmd(uint32_t opcode, uint8_t direction, void* data, uint32_t length, const uint8_t* mbox)
{
    m_frame.opcode = opcode;
    m_frame.direction = direction;
    // Without a buffer the length is forced to 0, so the frame never announces data that has no
    // address.
    m_frame.length = data != nullptr ? length : 0;
    m_frame.pData = data;
    if (mbox != nullptr) {
        std::memcpy(m_frame.mbox, mbox, sizeof(m_frame.mbox));
    }
    m_param.cmdType = drovex::kTypePassthrough;
    m_param.cmd = drovex::kPassthroughDcmd;
    // This is the size of the frame, not of the caller's data, whose length travels inside the
    // frame.
    m_param.dataSize = sizeof(drovex::DcmdFrame);
    // Points into this same object, so the record has to stay in place and alive until the command
    // has run.
    m_param.pData = &m_frame;
}

// Copies the whole parameter area, so the source must be non-null and at least that long. Calling
// it after dcmd is fine, as dcmd leaves this area alone.
void CommandRecord::setParams(const uint8_t* params)
{
    std::memcpy(m_param.cmdParam, params, sizeof(m_param.cmdParam));
}

void CommandRecord::library(drovex::LegacyCommand command, void* data, uint32_t size, const uint8_t* params)
{
    m_param.cmdType = command.type;
    m_param.cmd = command.cmd;
    if (params != nullptr) {
        std::memcpy(m_param.cmdParam, params, sizeof(m_param.cmdParam));
    }
    m_param.dataSize = data != nullptr ? size : 0;
    // The caller's buffer is attached directly here, with no frame in between.
    m_param.pData = data;
}

// The frame's size and the device id: the size a constant of its command.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
void CommandRecord::scsi(void* frame, uint32_t size, uint16_t deviceId)
{
    m_param.cmdType = drovex::kTypePassthrough;
    m_param.cmd = drovex::kPassthroughScsi;
    drovex::MutableRecord(m_param.cmdParam, sizeof(m_param.cmdParam)).set(0, 2, deviceId);
    m_param.dataSize = size;
    m_param.pData = frame;
}

int runPath(const Target& target, Path path, CommandRecord& record, uint32_t opcode, const uint8_t* key)
{
    const RepositoryOps& ops = *target.ops;
    // Stands as the result if the path matches no case.
    int status = STATUS_FAILED;
    switch (path) {
    case Path::CachedRead:
        // The one path that uses the opcode and the key; the others ignore both.
        status = ops.getQDDPassthruCmd(record.param(), opcode, key, target.serverKey, target.token);
        break;
    case Path::PassthroughSend:
        status = ops.setQDDPassthruCmd(record.param(), target.serverKey, target.token);
        break;
    case Path::LibrarySend:
        status = ops.setQDCmd(record.param(), target.serverKey, target.token);
        break;
    case Path::LibraryRead:
        status = ops.getQDCmd(record.param(), target.serverKey, target.token);
        break;
    }
    return lowStatus(status);
}

int runResolved(const EntrySpec& spec, const Target& target, void* buffer, uint32_t length,
                const Arguments& args)
{
    return runResolved(spec, target, FormData{buffer, length}, FormData{buffer, length}, args);
}

int runResolved(const EntrySpec& spec, const Target& target, FormData dcmdData, FormData libraryData,
                const Arguments& args)
{
    // Any use other than Always or WithoutPassthrough keeps the passthrough form without querying
    // the controller.
    bool libraryForm = spec.legacyUse == LegacyUse::Always;
    if (spec.legacyUse == LegacyUse::WithoutPassthrough) {
        libraryForm = !hasPassthrough(target);
    }
    CommandRecord record(target.index);
    Path path = spec.path;
    if (libraryForm) {
        record.library(spec.legacy, libraryData.data, libraryData.length, args.params);
        // The path changes together with the form, because each record layout needs a matching
        // call in runPath.
        path = spec.legacyPath;
    } else {
        record.dcmd(spec.opcode, spec.direction, dcmdData.data, dcmdData.length, args.mbox);
        if (args.paramsWithDcmd) {
            record.setParams(args.params);
        }
    }
    const int status = runPath(target, path, record, spec.opcode, args.cacheKey());
    // A spec without error text fails silently, and the caller still gets the status.
    if (status != STATUS_SUCCESS && spec.errorText != nullptr) {
        logFailure(spec.errorText, target.index, status);
    }
    // Kept apart from the logging test because isWriteSuccess accepts 116 as well as 0. A failed
    // command marks nothing stale.
    if (isWriteSuccess(status)) {
        markStale(target, spec.stale);
    }
    return status;
}

int runEntry(const EntrySpec& spec, uint32_t index, void* buffer, uint32_t length, const Arguments& args,
             const char* serverId, const char* token)
{
    utils::formatted_log_t(utils::FUNCTION_ENTRY, " %1% \n") % spec.name;
    Target target;
    const int status = resolve(spec.check, index, args.checkId, serverId, token, target);
    // A refused target returns before anything is sent, and the spec's error text is not logged
    // for it.
    if (status != STATUS_SUCCESS) {
        return status;
    }
    return runResolved(spec, target, buffer, length, args);
}

bool isWriteSuccess(int status)
{
    return status == 0 || status == 116;
}

namespace {

// Each read is stale and counts the change, as the controller's event of it
// will: what is kept by the reads' update counters (the array scan) is
// read anew at once, not only once the event is in. The configuration after
// import holds the configuration: a change of the one changes the other.
template <class Opcodes> void markChanged(const Target& target, const Opcodes& opcodes)
{
    for (uint32_t opcode : opcodes) {
        // Zero entries are skipped: a list of kCfgRead and 0 yields two marks, one for kCfgRead
        // and one for kCfgForeignPreview.
        if (opcode != 0) {
            markCachedReadChanged(target.index, target.serverKey, target.token, opcode);
        }
        if (opcode == drovex::dcmd::kCfgRead) {
            markCachedReadChanged(target.index, target.serverKey, target.token,
                                  drovex::dcmd::kCfgForeignPreview);
        }
    }
}

} // namespace

void markStale(const Target& target, std::initializer_list<uint32_t> opcodes)
{
    markChanged(target, opcodes);
}

// Shares markChanged with the overload above, so both list types follow the same rules.
void markStale(const Target& target, const StaleList& opcodes)
{
    markChanged(target, opcodes);
}

void logFailure(const char* text, uint32_t index, int status)
{
    // The text must take the index first and the status second. The cast prints a negative status
    // as a large number: with a 32-bit int, -1 becomes 4294967295.
    utils::formatted_log_t(utils::ERROR, text) % index % static_cast<unsigned>(status);
}

} // namespace repository::commands
