#pragma once

// The last completed array-helper document of every controller, with the
// repository's update counters (configuration and foreign configuration)
// it was built under. A document and its counters are stored together and
// only for a scan that completed, so a failed or unfinished scan never
// makes a later request take an old or empty document for a current one.
// Keys: lower-cased server id + "_ctrl_" + controller index. A stored
// document is shared, never changed: readers hold it without copying it.

#include "plugins/framework/ElementIds.h"

#include "json/Object.h"

#include "hubrex_export.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

struct _COMMAND_HELPER_INFO;

namespace plugins {

namespace model {

struct UpdateCounters {
    std::uint64_t configuration = 0;
    std::uint64_t foreign = 0;
    bool operator==(const UpdateCounters& other) const
    {
        return configuration == other.configuration && foreign == other.foreign;
    }
};

// The repository's counters of the configuration and of the foreign
// configuration (on the "BK" generation under the key of all foreign
// configurations) of a controller.
HUBREX_EXPORT UpdateCounters readUpdateCounters(const _COMMAND_HELPER_INFO& table,
                                                ids::Controller controllerId, const std::string& generation,
                                                const std::string& serverId, const std::string& sessionId);

class HUBREX_EXPORT ArrayHelperCache {
public:
    using Document = std::shared_ptr<const json::Object>;

    static ArrayHelperCache& instance();

    static std::string key(const std::string& serverId, ids::Controller controllerId);

    // The stored document when it was built under `counters`; nullptr otherwise.
    Document find(const std::string& key, const UpdateCounters& counters) const;
    // The stored document of the controller while the repository's counters
    // are still those it was built under; nullptr otherwise.
    Document findCurrent(const _COMMAND_HELPER_INFO& table, ids::Controller controllerId,
                         const std::string& serverId, const std::string& sessionId) const;
    // Stores the document and gives the stored one.
    Document store(const std::string& key, const UpdateCounters& counters, json::Object document);
    std::size_t size() const;
    void clear();

private:
    struct Entry {
        UpdateCounters counters;
        Document document;
    };
    mutable std::mutex m_mutex;
    std::map<std::string, Entry> m_entries;
};

} // namespace model
} // namespace plugins
