#include "repository/commands/ValidationMemo.h"

#include <algorithm>
#include <mutex>

namespace repository::commands {

namespace {

// Lists of at most this many controllers are kept; more are forgotten at once.
constexpr std::size_t kMaxEntries = 256;

} // namespace

ValidationMemo& ValidationMemo::instance()
{
    static ValidationMemo memo;
    return memo;
}

bool ValidationMemo::lookup(MemoList list, int serverKey, uint32_t index, uint64_t version, uint32_t id,
                            bool& found) const
{
    std::shared_lock<std::shared_mutex> guard(m_mutex);
    for (const Entry& entry : m_entries) {
        if (entry.list == list && entry.serverKey == serverKey && entry.index == index) {
            if (entry.version != version) {
                return false;
            }
            found = std::binary_search(entry.ids.begin(), entry.ids.end(), id);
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
}

} // namespace repository::commands
