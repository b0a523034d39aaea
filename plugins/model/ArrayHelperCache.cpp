/*
 * Keeps finished documents in a process-wide map and hands one out only while the repository's two
 * update counters equal those stored beside it. A caller reads the counters, asks find with them
 * and, after a miss, builds the document and passes the same counters to store; findCurrent does
 * the read and the lookup in one call. One mutex guards the map, while readers hold a shared_ptr
 * and so can go on using a document after the lock is released.
 */
#include "plugins/model/ArrayHelperCache.h"

#include "plugins/support/CommandTable.h"

#include "controllerlib/CommandHelperInfo.h"
#include "controllerlib/DcmdOpcodes.h"
#include "utils/StringHelper.h"

namespace plugins {

namespace model {

namespace {

const char* const BK_GENERATION = "BK";
constexpr std::uint16_t BK_FOREIGN_COUNTER_KEY = 0xFF;

} // namespace

// The table's getOpCodeUpdateCounter entry must be present, because it is called here without a
// test; scanArrays checks it beforehand.
UpdateCounters readUpdateCounters(const _COMMAND_HELPER_INFO& table, ids::Controller controller,
                                  const std::string& generation, const std::string& serverId,
                                  const std::string& sessionId)
{
    const auto controllerId = static_cast<std::uint16_t>(controller.value());
    std::uint32_t configuration = 0;
    std::uint32_t foreign = 0;
    table.getOpCodeUpdateCounter(controllerId, drovex::dcmd::kCfgRead, 0, &configuration, serverId.c_str(),
                                 sessionId.c_str());
    // "BK" keeps the foreign counter under key 0xFF, other generations under key 0, so the
    // generation name decides which counter is compared later.
    table.getOpCodeUpdateCounter(controllerId, drovex::dcmd::kCfgForeignPreview,
                                 generation == BK_GENERATION ? BK_FOREIGN_COUNTER_KEY : 0, &foreign,
                                 serverId.c_str(), sessionId.c_str());
    UpdateCounters counters;
    counters.configuration = configuration;
    counters.foreign = foreign;
    return counters;
}

ArrayHelperCache& ArrayHelperCache::instance()
{
    static ArrayHelperCache cache;
    return cache;
}

std::string ArrayHelperCache::key(const std::string& serverId, ids::Controller controllerId)
{
    std::string lower = serverId;
    // Spellings that differ only in case share one entry: "SRV-A" with controller 2 gives
    // "srv-a_ctrl_2".
    utils::StringHelper::to_lower(lower);
    return lower + "_ctrl_" + std::to_string(static_cast<std::uint16_t>(controllerId.value()));
}

ArrayHelperCache::Document ArrayHelperCache::find(const std::string& key,
                                                  const UpdateCounters& counters) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_entries.find(key);
    if (it == m_entries.end() || !(it->second.counters == counters)) {
        return nullptr;
    }
    return it->second.document;
}

ArrayHelperCache::Document ArrayHelperCache::findCurrent(const _COMMAND_HELPER_INFO& table,
                                                         ids::Controller controllerId,
                                                         const std::string& serverId,
                                                         const std::string& sessionId) const
{
    // The generation name comes first because it picks the key of the foreign counter. Both
    // repository reads are over before find takes the mutex, so a slow read does not hold up other
    // users of the cache.
    const std::string generation =
        support::generationName(table, static_cast<std::uint16_t>(controllerId.value()), serverId, sessionId);
    return find(key(serverId, controllerId),
                readUpdateCounters(table, controllerId, generation, serverId, sessionId));
}

ArrayHelperCache::Document ArrayHelperCache::store(const std::string& key, const UpdateCounters& counters,
                                                   json::Object document)
{
    // Built before the lock is taken, to keep the locked part short. Replacing an entry does not
    // disturb readers of the previous document, whose own shared_ptr keeps it alive.
    Document stored = std::make_shared<const json::Object>(std::move(document));
    std::lock_guard<std::mutex> lock(m_mutex);
    Entry& entry = m_entries[key];
    entry.counters = counters;
    entry.document = stored;
    return stored;
}

std::size_t ArrayHelperCache::size() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_entries.size();
}

void ArrayHelperCache::clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_entries.clear();
}

} // namespace model
} // namespace plugins
