#include "plugins/model/HealthSpecCache.h"

#include "plugins/model/HealthSpec.h"

#include "utils/Preferences.h"

#include <sys/stat.h>

#include <atomic>
#include <ctime>
#include <map>
#include <mutex>
#include <utility>

namespace plugins {
namespace health {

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
    std::shared_ptr<const json::Object> spec;
};

// The last parse of each file asked for (a handful: the configured ones).
struct LastParses {
    std::mutex mutex;
    std::map<std::string, LastParse> byPath;
};

LastParses& lastParses()
{
    static LastParses parses;
    return parses;
}

std::atomic<std::uint64_t> g_reads{0};
std::atomic<std::uint64_t> g_parses{0};

} // namespace

std::shared_ptr<const json::Object> currentHealthSpec(const std::string& path)
{
    timespec clock{};
    ::clock_gettime(CLOCK_REALTIME, &clock);
    FileStamp stamp;
    if (!stampOf(path, stamp)) {
        return nullptr;
    }
    const bool settled = settledBefore(stamp, clock);
    LastParses& parses = lastParses();
    {
        std::lock_guard<std::mutex> lock(parses.mutex);
        const auto found = parses.byPath.find(path);
        if (found != parses.byPath.end() && found->second.spec != nullptr && found->second.settled &&
            found->second.stamp == stamp) {
            return found->second.spec;
        }
    }
    // Read after the stat: an edit in between makes the next stat differ.
    std::string text;
    g_reads.fetch_add(1, std::memory_order_relaxed);
    if (!readHealthSpecText(path, text)) {
        return nullptr;
    }
    {
        std::lock_guard<std::mutex> lock(parses.mutex);
        const auto found = parses.byPath.find(path);
        if (found != parses.byPath.end() && found->second.spec != nullptr && found->second.text == text) {
            found->second.stamp = stamp;
            found->second.settled = settled;
            return found->second.spec;
        }
    }
    json::Object spec;
    g_parses.fetch_add(1, std::memory_order_relaxed);
    if (!parseHealthSpec(path, text, spec)) {
        return nullptr;
    }
    std::shared_ptr<const json::Object> parsed = std::make_shared<const json::Object>(std::move(spec));
    std::lock_guard<std::mutex> lock(parses.mutex);
    LastParse& last = parses.byPath[path];
    last.stamp = stamp;
    last.settled = settled;
    last.text = std::move(text);
    last.spec = parsed;
    return parsed;
}

std::shared_ptr<const json::Object> currentLocaleHealthSpec()
{
    return currentHealthSpec(utils::Preferences::get_instance()->getHealthSpecFile("en-US"));
}

std::shared_ptr<const json::Object> currentDefaultHealthSpec()
{
    return currentHealthSpec(utils::Preferences::get_instance()->getHealthSpecFile());
}

HealthSpecWork healthSpecWork()
{
    HealthSpecWork work;
    work.reads = g_reads.load(std::memory_order_relaxed);
    work.parses = g_parses.load(std::memory_order_relaxed);
    return work;
}

} // namespace health
} // namespace plugins
