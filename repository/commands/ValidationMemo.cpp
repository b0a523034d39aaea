#include "repository/commands/ValidationMemo.h"

#include <algorithm>
#include <mutex>

namespace repository::commands {

namespace {

// Lists of at most this many controllers are kept; more are forgotten at once.
constexpr std::size_t kMaxEntries = 256;

// A thread's copy of a kept list; plain data, so a thread needs no clean-up.
// Long enough for the drives of a large controller (some 12 kB a thread):
// a longer list is asked of the shared one every time.
constexpr std::size_t kLocalIds = 1024;
constexpr std::size_t kLocalEntries = 6;

struct LocalEntry {
    uint64_t epoch; // 0: unused
    uint64_t version;
    uint32_t index;
    int serverKey;
    MemoList list;
    uint32_t count;
    uint16_t ids[kLocalIds]; // sorted
};

struct LocalCopies {
    LocalEntry entries[kLocalEntries];
    std::size_t next;
};

thread_local LocalCopies t_copies;

LocalEntry* localEntry(MemoList list, int serverKey, uint32_t index)
{
    for (LocalEntry& entry : t_copies.entries) {
        if (entry.epoch != 0 && entry.list == list && entry.serverKey == serverKey && entry.index == index) {
            return &entry;
        }
    }
    return nullptr;
}

bool fitsLocally(const std::vector<uint32_t>& ids)
{
    return ids.size() <= kLocalIds &&
           std::all_of(ids.begin(), ids.end(), [](uint32_t id) { return id <= 0xFFFF; });
}

// The server key, controller index, version and epoch of one memo, in the order of its key.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
void copyLocally(MemoList list, int serverKey, uint32_t index, uint64_t version, uint64_t epoch,
                 const std::vector<uint32_t>& ids)
{
    LocalEntry* entry = localEntry(list, serverKey, index);
    if (entry == nullptr) {
        entry = &t_copies.entries[t_copies.next];
        t_copies.next = (t_copies.next + 1) % kLocalEntries;
    }
    entry->epoch = epoch;
    entry->version = version;
    entry->index = index;
    entry->serverKey = serverKey;
    entry->list = list;
    entry->count = static_cast<uint32_t>(ids.size());
    std::copy(ids.begin(), ids.end(), entry->ids);
}

} // namespace

ValidationMemo& ValidationMemo::instance()
{
    static ValidationMemo memo;
    return memo;
}

// The server key, controller index, version and id of one memo, in the order of its key.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
bool ValidationMemo::lookup(MemoList list, int serverKey, uint32_t index, uint64_t version, uint32_t id,
                            bool& found) const
{
    const uint64_t epoch = m_epoch.load(std::memory_order_acquire);
    if (const LocalEntry* entry = localEntry(list, serverKey, index)) {
        if (entry->epoch == epoch && entry->version == version) {
            found = id <= 0xFFFF && std::binary_search(entry->ids, entry->ids + entry->count, id);
            return true;
        }
    }
    std::shared_lock<std::shared_mutex> guard(m_mutex);
    for (const Entry& entry : m_entries) {
        if (entry.list == list && entry.serverKey == serverKey && entry.index == index) {
            if (entry.version != version) {
                return false;
            }
            found = std::binary_search(entry.ids.begin(), entry.ids.end(), id);
            if (fitsLocally(entry.ids)) {
                copyLocally(list, serverKey, index, version, epoch, entry.ids);
            }
            return true;
        }
    }
    return false;
}

void ValidationMemo::keep(MemoList list, int serverKey, uint32_t index, uint64_t version,
                          std::vector<uint32_t> ids)
{
    std::sort(ids.begin(), ids.end());
    std::unique_lock<std::shared_mutex> guard(m_mutex);
    for (Entry& entry : m_entries) {
        if (entry.list == list && entry.serverKey == serverKey && entry.index == index) {
            // A list read later under an older version never replaces a newer one.
            if (version >= entry.version) {
                entry.version = version;
                entry.ids = std::move(ids);
            }
            return;
        }
    }
    if (m_entries.size() == kMaxEntries) {
        m_entries.clear();
    }
    m_entries.push_back(Entry{list, serverKey, index, version, std::move(ids)});
}

void ValidationMemo::clear()
{
    std::unique_lock<std::shared_mutex> guard(m_mutex);
    m_entries.clear();
    m_epoch.fetch_add(1, std::memory_order_acq_rel);
}

} // namespace repository::commands
