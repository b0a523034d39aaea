#pragma once

// The per-controller events files of the monitor: one JSON file per
// controller with its newest events (oldest first) and the sequence number
// of the last event the monitor processed:
//
//     {"lastProcessedEvent": 812, "eventhistory": {"events": [ ... ]}}
//
// Events are not written one by one: each file has a write cache that is
// written out when it holds `max_events_retrieve_count` events or more (a
// failed write-out is tried again with each later event), before every
// read and at shut-down; a write-out keeps only the newest
// `max_events_download_count` events. One process-wide object with one lock
// for every file and the cache; each calling thread selects its file first:
//
//     plugins::EventsFile& events = plugins::EventsFile::get_instance();
//     if (events.setLogFileName(eventsFileName(sasAddress, controllerId)) == 0) {
//         events.readEvent(total, offset, page, false);
//     }
//
// A thread's selection never changes another thread's. File names are
// upper-cased; the folder keeps its case and is created when missing.

#include "utils/SharedMutex.h"
#include "json/Array.h"
#include "json/Object.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace plugins {

// The name of a controller's events file, "<sasAddress>_<controllerId>_log.json":
// two controllers that report the same SAS address keep a file each.
std::string eventsFileName(const std::string& sasAddress, std::uint32_t controllerId);
// The name the file had before the controller id was part of it,
// "<sasAddress>_log.json".
std::string formerEventsFileName(const std::string& sasAddress);

class EventsFile {
public:
    // The largest events file that is read (a file keeps
    // `max_events_download_count` events of about a kilobyte each); a larger
    // one reads as unparsable, and anything but a regular file as missing.
    static constexpr std::uint64_t MAX_FILE_BYTES = std::uint64_t{64} * 1024 * 1024;

    // Where the files live and the two limits, read at every use.
    struct Settings {
        std::string folder;
        std::function<unsigned int()> retrieveCount; // flush threshold, history page size
        std::function<unsigned int()> downloadCount; // events a file keeps, download page size
    };

    // The process-wide object over the configuration's monitor event folder
    // and limits, made on the first call.
    static EventsFile& get_instance();

    explicit EventsFile(Settings settings);
    virtual ~EventsFile();
    EventsFile(const EventsFile&) = delete;
    EventsFile& operator=(const EventsFile&) = delete;

    // Selects the file for the calling thread: 0 when it exists or its cache
    // holds events, -1 otherwise (the selection stays either way).
    int setLogFileName(const std::string& name);
    // Adds the event to the selected file's cache; writes the cache out when
    // it holds the threshold's number of events or more (so a write-out that
    // failed is tried again with the next event).
    void writeEvent(const json::Object& event);
    // Writes the cache out, then appends one page, newest first, from
    // position `offset` (0 = newest) and gives the number of stored events;
    // -1 when the file is absent or the offset lies beyond the events.
    int readEvent(std::size_t& total, std::size_t offset, json::Array& page, bool download);
    // Empties the selected file's event list on disk and in the cache,
    // keeping "lastProcessedEvent".
    void clearEvents();
    // Writes out the cache of every file.
    void flushEventCache();
    // The download page size with the flag, the history page size without.
    unsigned int getMaxEventRetrieve(bool download) const;

    // The selected file's "lastProcessedEvent" (-1 when nothing is recorded),
    // and its replacement with the rest of the file unchanged: the event
    // producer's record of where it stopped. A missing file is made holding
    // that member alone; a file that cannot be parsed is left untouched.
    std::int64_t lastProcessedEvent();
    void recordLastProcessedEvent(std::int64_t sequenceNumber);

    // Takes over a file under its former name: when the file `name` is not
    // there and nothing is cached for it, the file `formerName` (a regular
    // file) is renamed to `name`. True when it was; the former name is then
    // gone, so a file is taken over once.
    bool adoptFormerFile(const std::string& formerName, const std::string& name);

    // The selected file's full path on this thread (empty before a selection).
    std::string selectedPath() const;

private:
    struct CacheEntry {
        bool used = false;
        std::size_t count = 0;
        std::vector<json::Object> events;
    };
    struct Selection {
        std::string path;
        std::string name;
    };

    Selection selection() const;
    void select(const std::string& upperName);
    CacheEntry& entry(const std::string& name);
    // Writes the cache entry of `selected` out; false when the file could
    // not be written (the cached events stay). The lock is held.
    bool actualFileWrite(const Selection& selected);
    // Writes the document to the path through a file beside it.
    bool writeFile(const std::string& path, const json::Object& document) const;

    Settings m_settings;
    std::uint64_t m_instance;
    utils::SharedMutex m_lock;
    std::map<std::string, CacheEntry> m_cache;
    std::vector<std::string> m_cacheOrder;
};

} // namespace plugins
