// The events files and their write cache.
#include "plugins/core/eventmonitoring/EventsFile.h"

#include "plugins/support/MemberReads.h"

#include "utils/AtomicFile.h"
#include "utils/Folders.h"
#include "utils/Logger.h"
#include "utils/Preferences.h"
#include "utils/RegularFile.h"
#include "json/Elements.h"
#include "json/Reader.h"
#include "json/Writer.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <climits>
#include <cstdio>
#include <sstream>
#include <sys/stat.h>

namespace plugins {

namespace {

const char* const LAST_PROCESSED_EVENT = "lastProcessedEvent";
const char* const EVENT_HISTORY = "eventhistory";
const char* const EVENTS = "events";
const char* const PROPERTIES = "properties";
const char* const IS_PERSISTENT = "isPersistent";
const char* const SEQUENCE_NUMBER = "sequenceNumber";
const char* const NOT_GENERATED = "Standared event log file not generated";
const char* const PARSE_FAILED = "Caught exception during json parsar on event log file";
const char* const MAY_NOT_GENERATED = "Standared log file may not generated.";

// Counted up before use, so the first object gets 1 and the 0 in a fresh thread's selection
// matches no object. Numbers are not reused as addresses can be, so a new object does not take
// over a selection made for a destroyed one.
std::atomic<std::uint64_t> s_instances{0};

// The calling thread's selection: the object it was made for and the file
// name. Plain data, so that no destructor of this library is left to run
// at a thread's exit after the library is unloaded.
struct ThreadSelection {
    std::uint64_t instance;
    std::size_t length;
    char name[NAME_MAX + 1];
};
thread_local ThreadSelection t_selection{0, 0, {}};

std::string upperCased(std::string text)
{
    // The character goes through unsigned char because std::toupper is undefined for negative
    // values other than EOF, which a plain char above 127 may be.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

// An events file is there: a regular file (see readFile).
bool fileReadable(const std::string& path)
{
    utils::RegularFile file;
    std::string error;
    const utils::RegularFileStatus status = file.open(path, EventsFile::MAX_FILE_BYTES, error);
    // A file beyond the bound still counts as there: setLogFileName accepts it, and readFile then
    // reports it as unparsable rather than missing.
    return status == utils::RegularFileStatus::Ok || status == utils::RegularFileStatus::TooLarge;
}

enum class FileState { Read, Missing, Unparsable };

// Parses the file into `document`. Anything but a regular file is missing;
// one beyond the bound cannot be parsed.
FileState readFile(const std::string& path, json::Object& document)
{
    std::string text;
    std::string error;
    const utils::RegularFileStatus read =
        utils::readRegularFile(path, EventsFile::MAX_FILE_BYTES, text, error);
    if (read != utils::RegularFileStatus::Ok) {
        utils::formatted_log_t(utils::DEBUG, "%1%") % error;
        return read == utils::RegularFileStatus::TooLarge ? FileState::Unparsable : FileState::Missing;
    }
    std::istringstream in(text);
    // The reader answers a text that is no document with its exception only.
    try {
        json::Reader::Read(document, in);
        return FileState::Read;
    } catch (const json::Exception&) {
        return FileState::Unparsable;
    }
}

// "eventhistory"/"events" of a parsed file; empty when absent.
json::Array storedEvents(const json::Object& document)
{
    // An absent member at either level gives an empty list, so a file that holds only
    // "lastProcessedEvent" reads as one without events.
    const json::Object* history = json::find<json::Object>(document, EVENT_HISTORY);
    if (history == nullptr) {
        return json::Array();
    }
    const json::Array* events = json::find<json::Array>(*history, EVENTS);
    return events == nullptr ? json::Array() : *events;
}

// The "sequenceNumber" of the newest persistent event, -1 when none is.
std::int64_t newestPersistent(const std::vector<json::Object>& events)
{
    // Events are appended as they come, so the search runs from the back and stops at the first
    // persistent one. With persistent 810 and 811 followed by a non-persistent 812, the result is
    // 811.
    for (auto event = events.rbegin(); event != events.rend(); ++event) {
        const json::Object* properties = json::find<json::Object>(*event, PROPERTIES);
        if (properties != nullptr && support::booleanAt(*properties, IS_PERSISTENT)) {
            return static_cast<std::int64_t>(
                support::numberOr(json::find<json::UnknownElement>(*properties, SEQUENCE_NUMBER), -1));
        }
    }
    return -1;
}

} // namespace

std::string eventsFileName(const std::string& sasAddress, std::uint32_t controllerId)
{
    // Address "5000AB" and id 2 give "5000AB_2_log.json"; setLogFileName and adoptFormerFile
    // upper-case it, so the file on disk is "5000AB_2_LOG.JSON".
    return sasAddress + "_" + std::to_string(controllerId) + "_log.json";
}

std::string formerEventsFileName(const std::string& sasAddress)
{
    return sasAddress + "_log.json";
}

EventsFile& EventsFile::get_instance()
{
    // The folder is taken once, when the object is made, while the two limits are functions that
    // ask the preferences at each use.
    static EventsFile instance(
        Settings{utils::Preferences::get_instance()->get_monitorlog_filepath(),
                 [] { return utils::Preferences::get_instance()->get_max_events_retrievable(); },
                 [] { return utils::Preferences::get_instance()->get_max_events_downloadable(); }});
    return instance;
}

EventsFile::EventsFile(Settings settings) : m_settings(std::move(settings)), m_instance(++s_instances)
{
    // With the closing slash in place, a path is simply folder plus name. An empty folder stays
    // empty, which makes the paths relative to the working directory.
    if (!m_settings.folder.empty() && m_settings.folder.back() != '/') {
        m_settings.folder += '/';
    }
}

EventsFile::~EventsFile() = default;

EventsFile::Selection EventsFile::selection() const
{
    // A selection this thread made on another EventsFile, or none at all, gives an empty path and
    // name.
    if (t_selection.instance != m_instance) {
        return Selection();
    }
    // Built from the stored length because std::string::copy in select writes no terminating null.
    const std::string name(t_selection.name, t_selection.length);
    return Selection{m_settings.folder + name, name};
}

void EventsFile::select(const std::string& upperName)
{
    // No file name is longer than NAME_MAX.
    t_selection.instance = m_instance;
    // The cut keeps the copy within the fixed buffer.
    t_selection.length = std::min(upperName.size(), static_cast<std::size_t>(NAME_MAX));
    upperName.copy(t_selection.name, t_selection.length);
}

std::string EventsFile::selectedPath() const
{
    return selection().path;
}

// Finds or creates the cache entry of a name; the caller holds m_lock. A name joins m_cacheOrder
// only when its entry is created, so it stands there once, in order of first use. Entries are not
// erased, and std::map keeps references valid across insertions, so callers may hold on to the
// result.
EventsFile::CacheEntry& EventsFile::entry(const std::string& name)
{
    auto found = m_cache.find(name);
    if (found == m_cache.end()) {
        found = m_cache.emplace(name, CacheEntry()).first;
        m_cacheOrder.push_back(name);
    }
    return found->second;
}

unsigned int EventsFile::getMaxEventRetrieve(bool download) const
{
    const unsigned int count = download ? m_settings.downloadCount() : m_settings.retrieveCount();
    utils::formatted_log_t(utils::DEBUG, "Maximum number of events retrievable:  %1%") % count;
    return count;
}

int EventsFile::setLogFileName(const std::string& name)
{
    const std::string upperName = upperCased(name);
    // The selection is thread-local and needs no lock. It is made before the check, so after a -1
    // the thread can still write events, which are cached for a file that does not exist yet.
    select(upperName);
    utils::UniqueLock_SMutex hold(&m_lock, false);
    const CacheEntry& cached = entry(upperName);
    if (!fileReadable(m_settings.folder + upperName) && cached.count == 0) {
        utils::formatted_log_t(utils::DEBUG, NOT_GENERATED);
        return -1;
    }
    return 0;
}

// The former and the new file name: both named from the same folder.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
bool EventsFile::adoptFormerFile(const std::string& formerName, const std::string& name)
{
    // Both names are upper-cased as in setLogFileName, so the renamed file is the one a later
    // selection finds. The calling thread's own selection is neither used nor changed.
    const std::string upperFormer = upperCased(formerName);
    const std::string upperName = upperCased(name);
    utils::UniqueLock_SMutex hold(&m_lock, false);
    const std::string path = m_settings.folder + upperName;
    struct stat existing;
    // std::rename would replace an existing target, so the new name must be free first. lstat does
    // not follow links, so even a dangling symbolic link counts as taken. Cached events also block
    // the takeover, as they already belong to the new name.
    if (upperFormer == upperName || ::lstat(path.c_str(), &existing) == 0 || entry(upperName).count != 0 ||
        !fileReadable(m_settings.folder + upperFormer)) {
        return false;
    }
    if (std::rename((m_settings.folder + upperFormer).c_str(), path.c_str()) != 0) {
        return false;
    }
    utils::formatted_log_t(utils::INFO, "Events file %1% taken over as %2%") % upperFormer % upperName;
    return true;
}

void EventsFile::writeEvent(const json::Object& event)
{
    const Selection selected = selection();
    utils::UniqueLock_SMutex hold(&m_lock, false);
    CacheEntry& cached = entry(selected.name);
    cached.used = true;
    ++cached.count;
    cached.events.push_back(event);
    // At the threshold or past it: a write-out that failed before (a full
    // disk) is tried again with every later event, not only at the count
    // that first reached it.
    if (cached.count < m_settings.retrieveCount()) {
        return;
    }
    // The event is in the cache once; only the write-out is tried again.
    if (actualFileWrite(selected)) {
        return;
    }
    utils::formatted_log_t(utils::DEBUG, MAY_NOT_GENERATED);
    // The result is not needed: after a second failure the events are still in the cache and the
    // next event leads here again.
    actualFileWrite(selected);
}

bool EventsFile::writeFile(const std::string& path, const json::Object& document) const
{
    std::string error;
    // The closing slash is cut off before the folders are made. A failure here is logged but does
    // not end the call, as the write below reports its own result; error is cleared because that
    // write uses it again.
    if (!m_settings.folder.empty() &&
        !utils::makeFoldersOrLinks(m_settings.folder.substr(0, m_settings.folder.size() - 1), 0750, error)) {
        utils::formatted_log_t(utils::ERROR, "events folder not made: %1%") % error;
        error.clear();
    }
    std::ostringstream text;
    // The whole text is built in memory before the file is touched, so an exception while writing
    // the document out leaves the stored file as it was.
    json::Writer::Write(document, text);
    if (!utils::replaceFileContents(path, text.str(), error)) {
        utils::formatted_log_t(utils::ERROR, "events file %1% not written: %2%") % path % error;
        return false;
    }
    return true;
}

bool EventsFile::actualFileWrite(const Selection& selected)
{
    CacheEntry& cached = entry(selected.name);
    // Nothing cached means nothing to do and counts as success, so readEvent and flushEventCache
    // can call this without checking first.
    if (cached.count == 0) {
        return true;
    }
    const std::int64_t lastProcessed = newestPersistent(cached.events);

    json::Array merged;
    json::Object stored;
    switch (readFile(selected.path, stored)) {
    case FileState::Read:
        merged = storedEvents(stored);
        break;
    case FileState::Missing:
        utils::formatted_log_t(utils::DEBUG, NOT_GENERATED);
        break;
    case FileState::Unparsable:
        utils::formatted_log_t(utils::DEBUG, PARSE_FAILED);
        break;
    }
    // Cached events are newer than stored ones, so adding them behind keeps the list oldest first,
    // which the trimming below and the page order in readEvent rely on.
    for (const json::Object& event : cached.events) {
        merged.Insert(event);
    }

    const std::size_t keep = m_settings.downloadCount();
    json::Array kept;
    // Trims from the front, where the oldest events are: 1040 merged events with a limit of 1000
    // start at index 40. The comparison comes first because the unsigned subtraction would wrap
    // round for a shorter list.
    const std::size_t first = merged.Size() > keep ? merged.Size() - keep : 0;
    for (std::size_t index = first; index < merged.Size(); ++index) {
        kept.Insert(merged[index]);
    }

    json::Object document;
    // JSON numbers are handled as double here, which holds whole numbers exactly up to 2^53.
    document[LAST_PROCESSED_EVENT] = json::Number(static_cast<double>(lastProcessed));
    json::Object history;
    history[EVENTS] = kept;
    document[EVENT_HISTORY] = history;
    if (!writeFile(selected.path, document)) {
        return false;
    }
    // Cleared only after the file has been written; on the failure path above the events stay
    // cached for the next attempt.
    cached.events.clear();
    cached.count = 0;
    return true;
}

// Appends to page without emptying it first. When the file is missing, total is left as the caller
// set it.
int EventsFile::readEvent(std::size_t& total, std::size_t offset, json::Array& page, bool download)
{
    const Selection selected = selection();
    utils::UniqueLock_SMutex hold(&m_lock, false);
    // Brings the cached events into the file, since the page is taken from the file alone. If the
    // write fails, the page shows the file as it stands.
    actualFileWrite(selected);
    const std::size_t pageSize = getMaxEventRetrieve(download);

    json::Object stored;
    switch (readFile(selected.path, stored)) {
    case FileState::Missing:
        utils::formatted_log_t(utils::DEBUG, NOT_GENERATED);
        return -1;
    case FileState::Unparsable:
        utils::formatted_log_t(utils::DEBUG, PARSE_FAILED);
        // An unparsable file answers as a success with no events, unlike a missing one, which
        // gives -1.
        total = 0;
        return 0;
    case FileState::Read:
        break;
    }
    const json::Array events = storedEvents(stored);
    total = events.Size();
    // An offset equal to total is allowed and gives an empty page with 0, so a caller paging to
    // the end does not meet an error.
    if (offset > total) {
        return -1;
    }
    const std::size_t end = std::min(total, offset + pageSize);
    for (std::size_t position = offset; position < end; ++position) {
        // The file is oldest first and the page newest first, so positions count back from the
        // end: with 100 events, offset 20 and page size 30, positions 20 to 49 read indexes 79
        // down to 50.
        page.Insert(events[total - 1 - position]);
    }
    return 0;
}

void EventsFile::clearEvents()
{
    const Selection selected = selection();
    utils::UniqueLock_SMutex hold(&m_lock, false);
    json::Object document;
    if (readFile(selected.path, document) != FileState::Read) {
        utils::formatted_log_t(utils::DEBUG, MAY_NOT_GENERATED);
        // Starts from an empty object so that nothing a failed parse may have left behind is
        // written; a missing file is thus written with an empty event list.
        document = json::Object();
    }
    json::Object history;
    history[EVENTS] = json::Array();
    document[EVENT_HISTORY] = history;
    writeFile(selected.path, document);
    CacheEntry& cached = entry(selected.name);
    // The cached events go as well, or the next write-out would put them back into the emptied
    // file.
    cached.events.clear();
    cached.count = 0;
}

void EventsFile::flushEventCache()
{
    utils::UniqueLock_SMutex hold(&m_lock, false);
    // Each name here already has its cache entry, so entry() adds nothing to m_cacheOrder during
    // the loop and the iteration stays valid. The selection is built from the name, so the calling
    // thread needs none of its own.
    for (const std::string& name : m_cacheOrder) {
        // Only the write-out's room can run out: the other files are written all the same.
        try {
            actualFileWrite(Selection{m_settings.folder + name, name});
        } catch (const std::exception& error) {
            utils::formatted_log_t(utils::ERROR, "events file %1% not written: %2%") % name % error.what();
        }
    }
}

// Reads the file alone; events still in the cache have no effect on the result.
std::int64_t EventsFile::lastProcessedEvent()
{
    const Selection selected = selection();
    utils::UniqueLock_SMutex hold(&m_lock, false);
    json::Object document;
    if (readFile(selected.path, document) != FileState::Read) {
        return -1;
    }
    return static_cast<std::int64_t>(
        support::numberOr(json::find<json::UnknownElement>(document, LAST_PROCESSED_EVENT), -1));
}

void EventsFile::recordLastProcessedEvent(std::int64_t sequenceNumber)
{
    const Selection selected = selection();
    utils::UniqueLock_SMutex hold(&m_lock, false);
    // The file's other members stay as they are; a missing file gets this
    // member alone.
    json::Object document;
    // This also covers a file beyond the size bound, which readFile reports as unparsable. Reading
    // and writing back happen under one hold of the lock, so no other thread's write-out through
    // this object can fall between them and be lost.
    if (readFile(selected.path, document) == FileState::Unparsable) {
        // Left as it is: it may still be repaired by hand.
        utils::formatted_log_t(utils::DEBUG, PARSE_FAILED);
        return;
    }
    document[LAST_PROCESSED_EVENT] = json::Number(static_cast<double>(sequenceNumber));
    writeFile(selected.path, document);
}

} // namespace plugins
