#pragma once

// The last completed array-helper document of every controller, with the
// repository's update counters (configuration and foreign configuration)
// it was built under. A document and its counters are stored together and
// only for a scan that completed, so a failed or unfinished scan never
// makes a later request take an old or empty document for a current one.
// Keys: lower-cased server id + "_ctrl_" + controller index.

#include "json/Object.h"

#include "hubrex_export.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <string>

namespace plugins {

struct UpdateCounters {
    std::uint64_t configuration = 0;
    std::uint64_t foreign = 0;
    bool operator==(const UpdateCounters& other) const
    {
        return configuration == other.configuration && foreign == other.foreign;
    }
};

class HUBREX_EXPORT ArrayHelperCache {
public:
    static ArrayHelperCache& instance();

    static std::string key(const std::string& serverId, std::uint16_t controllerId);

    // The stored document when it was built under `counters`.
    bool find(const std::string& key, const UpdateCounters& counters, json::Object& document) const;
    void store(const std::string& key, const UpdateCounters& counters, const json::Object& document);
    std::size_t size() const;
    void clear();

private:
    struct Entry {
        UpdateCounters counters;
        json::Object document;
    };
    mutable std::mutex m_mutex;
    std::map<std::string, Entry> m_entries;
};

} // namespace plugins
