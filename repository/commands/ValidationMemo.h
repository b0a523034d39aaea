#pragma once

// The identifiers the validations found in a list, kept while the list
// cannot have changed, so that the entries of one document do not read the
// same list again for every command.
//
// A list is kept with the repository's version that was current before it
// was read (Repository::cacheVersion for the drive and logical-drive lists,
// Repository::serverGeneration for the controller list): once the version
// moves on (an event, a stale mark, a server added or removed), the kept
// list no longer answers and the next validation reads the list again once.
//
// Each thread keeps a copy of the few lists it asked for last, so the
// commands of one document answer from memory no other thread writes.

#include <atomic>
#include <cstdint>
#include <shared_mutex>
#include <vector>

namespace repository::commands {

// Passthrough keeps, for one controller, {1} when its edition takes DCMD
// pass-through and {} when it does not.
enum class MemoList : uint8_t { Controllers, Drives, LogicalDrives, Passthrough };

class ValidationMemo {
public:
    static ValidationMemo& instance();

    // True when a list of that version is kept; `found` tells whether it holds `id`.
    bool lookup(MemoList list, int serverKey, uint32_t index, uint64_t version, uint32_t id,
                bool& found) const;
    void keep(MemoList list, int serverKey, uint32_t index, uint64_t version, std::vector<uint32_t> ids);
    void clear();

private:
    struct Entry {
        MemoList list;
        int serverKey;
        uint32_t index;
        uint64_t version;
        std::vector<uint32_t> ids; // sorted
    };

    // Lookups share it: the entries of one document read side by side.
    mutable std::shared_mutex m_mutex;
    std::vector<Entry> m_entries;
    // Moves on with every clear: the threads' copies of older lists stop answering.
    std::atomic<uint64_t> m_epoch{1};
};

} // namespace repository::commands
