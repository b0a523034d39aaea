#pragma once

// The two-step read of a list whose size only the controller knows: a
// short first read gives the size, the block is grown to it and read again.
// A list that grew between the reads (another request added to it) answers
// a larger size than the block holds: it is read again at that size, up to
// kListReads reads of the whole list, so a read running beside a change
// gives the list before or after it, not a failure.
// Sizes come from the controller (and, for remote servers, from another
// host), so they are checked: the size must cover the list's header, stay
// below a sane bound, and the entries the answer counts must lie inside the
// block that was read; otherwise the read fails with status 3. The block is
// allocated with malloc and stays with the caller in every case.

#include "repository/commands/EntrySupport.h"

#include "controllerlib/RecordAccess.h"

#include <cstdint>

namespace repository::commands {

// Lists larger than this are refused (status 3).
constexpr uint64_t kMaxListBytes = uint64_t{16} * 1024 * 1024;
// Reads of the whole list at most, each at the size the one before answered.
constexpr unsigned kListReads = 4;

struct ListSpec {
    EntrySpec entry;            // opcode, direction, library form (CachedRead in both forms)
    uint32_t firstLength;       // first read in the DCMD form
    uint32_t legacyFirstLength; // first read in the library form
    uint32_t headerSize;        // the smallest valid list
    // True when the first answer is the whole list (no second read).
    bool (*complete)(const drovex::ConstRecord& first, bool libraryForm);
    // Size of the whole list from the first answer (may exceed 32 bits: refused).
    uint64_t (*sizeOf)(const drovex::ConstRecord& first);
    // True when what the answer counts lies inside the record (the block read).
    bool (*fits)(const drovex::ConstRecord& answer);
    // Logs the sizes at the debug level.
    void (*logSizes)(uint32_t index, const drovex::ConstRecord& answer);
};

// The read for a resolved target; `libraryForm` chooses the form.
int readList(const ListSpec& spec, const Target& target, void** list, const Arguments& args,
             bool libraryForm);
// Resolves (validation, 1025, 1043) and reads in the form of the edition.
int readList(const ListSpec& spec, uint32_t index, void** list, const Arguments& args, const char* serverId,
             const char* token);

// The free entries: 1045 for null, else the block is released and 0 answered.
int freeMem(void* block);

// Fits of lists whose size is the first 32-bit field: that size lies between
// the header and the record.
bool sizeFieldFits(const drovex::ConstRecord& answer, uint32_t headerSize);
// The first 32-bit field.
uint64_t sizeField(const drovex::ConstRecord& first);
bool neverComplete(const drovex::ConstRecord& first, bool libraryForm);

} // namespace repository::commands
