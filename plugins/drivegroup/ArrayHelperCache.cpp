/*
 * Keeps one document per controller key in a process-wide map and hands it out only while the
 * caller's update counters equal those stored with it. key() gives the text that find() and
 * store() take. One mutex guards the map in every method that touches it.
 */
#include "plugins/drivegroup/ArrayHelperCache.h"

#include "utils/StringHelper.h"

namespace plugins {

ArrayHelperCache& ArrayHelperCache::instance()
{
    static ArrayHelperCache cache;
    return cache;
}

std::string ArrayHelperCache::key(const std::string& serverId, std::uint16_t controllerId)
{
    std::string lower = serverId;
    utils::StringHelper::to_lower(lower);
    return lower + "_ctrl_" + std::to_string(controllerId);
}

bool ArrayHelperCache::find(const std::string& key, const UpdateCounters& counters,
                            json::Object& document) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_entries.find(key);
    // A stale entry is a miss but stays in the map and counts in size() until store() overwrites
    // it. On a miss `document` is left as it was.
    if (it == m_entries.end() || !(it->second.counters == counters)) {
        return false;
    }
    document = it->second.document;
    return true;
}

void ArrayHelperCache::store(const std::string& key, const UpdateCounters& counters,
                             const json::Object& document)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Entry& entry = m_entries[key];
    entry.counters = counters;
    entry.document = document;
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

} // namespace plugins
