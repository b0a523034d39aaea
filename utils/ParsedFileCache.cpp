#include "utils/ParsedFileCache.h"

#include "utils/RegularFile.h"

#include <sys/stat.h>

#include <atomic>
#include <ctime>
#include <map>
#include <mutex>
#include <utility>

namespace utils {

namespace {

// What stat tells of the file; equal stamps are taken as the same text.
struct FileStamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};

    bool operator==(const FileStamp& other) const
    {
        return device == other.device && inode == other.inode && size == other.size &&
               modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec &&
               changed.tv_sec == other.changed.tv_sec && changed.tv_nsec == other.changed.tv_nsec;
    }
};

bool stampOf(const std::string& path, FileStamp& stamp)
{
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) {
        return false;
    }
    stamp.device = status.st_dev;
    stamp.inode = status.st_ino;
    stamp.size = status.st_size;
    stamp.modified = status.st_mtim;
    stamp.changed = status.st_ctim;
    return true;
}

// A file's times are stamped from a clock that moves in steps (of a
// kernel tick, or of a second or two on some file systems): a write within
// the step of an earlier one can leave size and times as they were. A
// modification time this much older than the clock before the stat leaves
// no such doubt: any later write stamps another one.
constexpr std::time_t SETTLED_SECONDS = 2;

bool settledBefore(const FileStamp& stamp, const timespec& clock)
{
    return stamp.modified.tv_sec + SETTLED_SECONDS < clock.tv_sec;
}

// The last parse of one file.
struct LastParse {
    FileStamp stamp;
    // The stamp alone answers for the text.
    bool settled = false;
    std::string text;
    std::shared_ptr<const void> parsed;
};

} // namespace

struct ParsedFiles::State {
    State(Parse parse, std::uint64_t maxBytes) : parse(std::move(parse)), maxBytes(maxBytes) {}

    const Parse parse;
    const std::uint64_t maxBytes;
    std::mutex mutex;
    // The last parse of each file asked for (a handful: the configured ones).
    std::map<std::string, LastParse> byPath;
    std::atomic<std::uint64_t> reads{0};
    std::atomic<std::uint64_t> parses{0};
};

ParsedFiles::ParsedFiles(Parse parse, std::uint64_t maxBytes) : m_state(new State(std::move(parse), maxBytes))
{
}

ParsedFiles::~ParsedFiles() = default;

std::shared_ptr<const void> ParsedFiles::current(const std::string& path)
{
    State& state = *m_state;
    timespec clock{};
    ::clock_gettime(CLOCK_REALTIME, &clock);
    FileStamp stamp;
    if (!stampOf(path, stamp)) {
        return nullptr;
    }
    const bool settled = settledBefore(stamp, clock);
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        const auto found = state.byPath.find(path);
        if (found != state.byPath.end() && found->second.parsed != nullptr && found->second.settled &&
            found->second.stamp == stamp) {
            return found->second.parsed;
        }
    }
    // Read after the stat: an edit in between makes the next stat differ.
    std::string text;
    state.reads.fetch_add(1, std::memory_order_relaxed);
    if (!readRegularText(path, state.maxBytes, text, "parsed file")) {
        return nullptr;
    }
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        const auto found = state.byPath.find(path);
        if (found != state.byPath.end() && found->second.parsed != nullptr && found->second.text == text) {
            found->second.stamp = stamp;
            found->second.settled = settled;
            return found->second.parsed;
        }
    }
    state.parses.fetch_add(1, std::memory_order_relaxed);
    std::shared_ptr<const void> parsed = state.parse(path, text);
    if (parsed == nullptr) {
        return nullptr;
    }
    std::lock_guard<std::mutex> lock(state.mutex);
    LastParse& last = state.byPath[path];
    last.stamp = stamp;
    last.settled = settled;
    last.text = std::move(text);
    last.parsed = parsed;
    return parsed;
}

ParsedFileWork ParsedFiles::work() const
{
    ParsedFileWork work;
    work.reads = m_state->reads.load(std::memory_order_relaxed);
    work.parses = m_state->parses.load(std::memory_order_relaxed);
    return work;
}

} // namespace utils
