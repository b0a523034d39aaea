/*
 * Turns a ListSpec into a heap block that holds a whole controller list. The outer readList
 * resolves the target and picks the DCMD or library form; the inner one allocates, reads through
 * readOnce and lets the spec's function pointers judge each answer. The caller's list pointer is
 * set before the first read, so after a failed read the caller still holds a block to release with
 * freeMem.
 */
#include "repository/commands/ListReads.h"

#include "repository/RepositoryStatus.h"
#include "utils/Logger.h"

#include "controllerlib/LibStatus.h"

#include <cstdlib>
#include <cstring>

namespace repository::commands {

namespace {

// Builds a fresh record for each attempt, since the block's address and length can change between
// reads. The cache key stays the same for all attempts of one call.
int readOnce(const ListSpec& spec, const Target& target, void* block, uint32_t length, const Arguments& args,
             bool libraryForm)
{
    CommandRecord record(target.index);
    if (libraryForm) {
        record.library(spec.entry.legacy, block, length, args.params);
    } else {
        record.dcmd(spec.entry.opcode, spec.entry.direction, block, length, args.mbox);
    }
    return runPath(target, Path::CachedRead, record, spec.entry.opcode, args.cacheKey());
}

} // namespace

int readList(const ListSpec& spec, const Target& target, void** list, const Arguments& args, bool libraryForm)
{
    if (list == nullptr) {
        return drovex::kStatusInvalidParameter;
    }
    const uint32_t first = libraryForm ? spec.legacyFirstLength : spec.firstLength;
    void* block = std::calloc(1, first);
    if (block == nullptr) {
        utils::formatted_log_t(utils::ERROR, " [%1%] memory allocation failed \n") % spec.entry.name;
        return STATUS_OUT_OF_MEMORY;
    }
    *list = block;
    int status = readOnce(spec, target, block, first, args, libraryForm);
    if (status != STATUS_SUCCESS) {
        return status;
    }
    const drovex::ConstRecord head(block, first);
    if (spec.complete(head, libraryForm)) {
        spec.logSizes(target.index, head);
        return spec.fits(head) ? 0 : drovex::kStatusInvalidParameter;
    }
    uint64_t size = spec.sizeOf(head);
    for (unsigned read = 1;; ++read) {
        // The size is checked while still 64 bits wide: 4294967304 cut to 32 bits would be 8 and
        // could pass for a short list.
        if (size < spec.headerSize || size > kMaxListBytes) {
            utils::formatted_log_t(utils::ERROR, " [%1%] refusing a list size of %2% bytes ") %
                spec.entry.name % size;
            return drovex::kStatusInvalidParameter;
        }
        const auto length = static_cast<uint32_t>(size);
        // A failed realloc leaves the old block valid and the caller's pointer still on it, so
        // nothing is lost.
        void* grown = std::realloc(*list, length);
        if (grown == nullptr) {
            utils::formatted_log_t(utils::ERROR, " [%1%] memory allocation failed \n") % spec.entry.name;
            return STATUS_OUT_OF_MEMORY;
        }
        *list = grown;
        // realloc keeps the previous answer and leaves added bytes undefined; clearing keeps both
        // out of the new answer.
        std::memset(grown, 0, length);
        status = readOnce(spec, target, grown, length, args, libraryForm);
        const drovex::ConstRecord answer(grown, length);
        spec.logSizes(target.index, answer);
        if (status != STATUS_SUCCESS) {
            return status;
        }
        if (spec.fits(answer)) {
            return STATUS_SUCCESS;
        }
        // A list that grew since its size was read (another request added to
        // it in between) is read again at the size it has now; any other
        // answer that does not fit is inconsistent.
        size = spec.sizeOf(answer);
        // With a 100-byte block, an answer of 140 leads to another read at 140; 100 or less ends
        // here, as does a misfit on the fourth read.
        if (size <= length || read >= kListReads) {
            utils::formatted_log_t(utils::ERROR, " [%1%] the answer does not fit its %2% bytes ") %
                spec.entry.name % length;
            return drovex::kStatusInvalidParameter;
        }
    }
}

int readList(const ListSpec& spec, uint32_t index, void** list, const Arguments& args, const char* serverId,
             const char* token)
{
    utils::formatted_log_t(utils::FUNCTION_ENTRY, " %1% \n") % spec.entry.name;
    Target target;
    const int status = resolve(spec.entry.check, index, args.checkId, serverId, token, target);
    if (status != STATUS_SUCCESS) {
        return status;
    }
    // hasPassthrough is asked only for entries that have a library form to fall back on.
    const bool libraryForm = spec.entry.legacyUse == LegacyUse::WithoutPassthrough && !hasPassthrough(target);
    return readList(spec, target, list, args, libraryForm);
}

int freeMem(void* block)
{
    if (block == nullptr) {
        utils::formatted_log_t(utils::ERROR, "Failed to free Memory");
        return STATUS_NULL_FREE;
    }
    std::free(block);
    return STATUS_SUCCESS;
}

// With an 8-byte header and a 64-byte record, a size field of 40 fits, while 4 and 72 do not.
bool sizeFieldFits(const drovex::ConstRecord& answer, uint32_t headerSize)
{
    const uint32_t size = answer.u32(0);
    return answer.size() >= headerSize && size >= headerSize && size <= answer.size();
}

uint64_t sizeField(const drovex::ConstRecord& first)
{
    return first.u32(0);
}

bool neverComplete(const drovex::ConstRecord&, bool)
{
    return false;
}

} // namespace repository::commands
