/*
 * Holds the log for the whole process and starts it lazily: the first message, or a query for the
 * threshold, reads the settings, opens the file and publishes the level. Reading the settings can
 * itself log, so messages logged by a thread inside a LogDeferral are parked in that thread's own
 * list and written by its next ordinary log() call. m_mutex guards the file, while the level and
 * started flag are atomics that can be read without it. After a failed write the log counts as not
 * started, and the next message opens it again.
 */
#include "utils/ProcessLog.h"

#include "utils/LogDeferral.h"
#include "utils/LogText.h"
#include "utils/Logger.h"
#include "utils/Preferences.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <limits>
#include <utility>
#include <vector>

namespace utils {

namespace {

// Cap for each thread: while logging is deferred, the 17th and later messages are dropped and the
// first 16 are kept.
constexpr std::size_t MAX_HELD_BACK = 16;
constexpr std::chrono::seconds FLUSH_INTERVAL{1};

struct HeldBack {
    int level;
    std::string text;
};

// Being per thread, this needs no lock. The depth is a counter because deferrals can nest: logging
// resumes when the outermost LogDeferral is gone.
struct ThreadLogState {
    int deferralDepth = 0;
    std::vector<HeldBack> heldBack;
};

ThreadLogState& threadState()
{
    thread_local ThreadLogState state;
    return state;
}

LogSettings settingsFromConfiguration()
{
    // The configuration may be built right now; its own messages are held back.
    const utils::Preferences* preferences = utils::Preferences::get_instance();
    LogSettings settings;
    settings.level = static_cast<unsigned char>(preferences->get_log_level());
    settings.cacheMode = static_cast<unsigned char>(preferences->get_log_file_cache_mode());
    settings.path = preferences->get_log_file_loc();
    settings.fileCount = static_cast<unsigned char>(preferences->get_log_file_count());
    settings.fileSizeMb = static_cast<unsigned char>(preferences->get_log_file_size_in_mb());
    return settings;
}

} // namespace

LogDeferral::LogDeferral()
{
    ++threadState().deferralDepth;
}

LogDeferral::~LogDeferral()
{
    --threadState().deferralDepth;
}

bool LogDeferral::active()
{
    return threadState().deferralDepth > 0;
}

ProcessLog& ProcessLog::instance()
{
    // Never destroyed: static objects of other libraries log while they are
    // destroyed at exit. The C library flushes the open file at exit.
    static ProcessLog* log = new ProcessLog();
    return *log;
}

bool ProcessLog::start()
{
    // Without the deferral, a message logged while the configuration is built would come back
    // through log() into start() on this same thread.
    LogDeferral deferral;
    // Read the settings before taking the mutex: another thread that builds
    // the configuration right now must not wait on it.
    LogSettings settings = settingsFromConfiguration();
    std::lock_guard<std::mutex> lock(m_mutex);
    // Two threads can both find the log not started and get here; the second one keeps the file
    // that the first opened.
    if (m_started.load(std::memory_order_acquire)) {
        return true;
    }
    auto file = std::make_unique<LogFile>(std::move(settings));
    if (!file->open()) {
        return false;
    }
    m_file = std::move(file);
    // A level given to setLevel() outranks the configured one, also on a restart; -1 means that
    // none was given.
    const int set = m_setLevel.load(std::memory_order_relaxed);
    m_level.store(set >= 0 ? static_cast<unsigned char>(set) : m_file->settings().level,
                  std::memory_order_relaxed);
    if (m_file->settings().cacheMode != 0) {
        startFlusher();
    }
    // Stored after the file and level, with release order, so that a thread that sees true also
    // sees the level set above.
    m_started.store(true, std::memory_order_release);
    formatted_log_t::s_writtenUpTo.store(m_level.load(std::memory_order_relaxed), std::memory_order_release);
    return true;
}

void ProcessLog::startFlusher()
{
    // After a restart of the log the first thread is still running and picks up the new file, so
    // neither a second thread nor a second exit handler is added.
    if (m_flusher.joinable()) {
        return;
    }
    m_flusherProcess = static_cast<int>(::getpid());
    // The thread takes no signal: a signal meant for the process (the stop
    // signal that a service waits for) must reach a thread that waits for it.
    sigset_t all;
    sigset_t previous;
    ::sigfillset(&all);
    ::pthread_sigmask(SIG_SETMASK, &all, &previous);
    m_flusher = std::thread([this] { flushEverySecond(); });
    ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    std::atexit(stopFlusher);
}

void ProcessLog::flushEverySecond()
{
    std::unique_lock<std::mutex> wait(m_flusherMutex);
    // wait_for gives false when a second passes without a stop, which leads to a flush, and true
    // once m_flusherStopping is set, which ends the loop.
    while (!m_flusherWake.wait_for(wait, FLUSH_INTERVAL, [this] { return m_flusherStopping; })) {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The file is null between a failed write and the next start.
        if (m_file) {
            m_file->flushBuffered();
        }
    }
}

void ProcessLog::stopFlusher()
{
    ProcessLog& log = instance();
    // A child made by fork has no such thread.
    if (!log.m_flusher.joinable() || log.m_flusherProcess != static_cast<int>(::getpid())) {
        // The child's copy of m_flusher still looks joinable, so the process id is what tells that
        // there is nothing to join.
        return;
    }
    {
        // This lock must be released before the join, because the thread needs the mutex to return
        // from its wait.
        std::lock_guard<std::mutex> wait(log.m_flusherMutex);
        log.m_flusherStopping = true;
    }
    log.m_flusherWake.notify_all();
    log.m_flusher.join();
}

int ProcessLog::log(int level, const std::string& text)
{
    ThreadLogState& state = threadState();
    if (state.deferralDepth > 0) {
        if (state.heldBack.size() < MAX_HELD_BACK) {
            state.heldBack.push_back({level, text});
        }
        return 2;
    }
    if (!m_started.load(std::memory_order_acquire) && !start()) {
        return 2;
    }
    // Includes what start() just held back on this thread, so those messages come before the one
    // that started the log.
    if (!state.heldBack.empty()) {
        writeHeldBack();
    }
    return writeNow(level, text);
}

void ProcessLog::writeHeldBack()
{
    std::vector<HeldBack> messages;
    // Emptying the thread's list before writing ensures that each message is taken once.
    messages.swap(threadState().heldBack);
    for (const HeldBack& message : messages) {
        writeNow(message.level, message.text);
    }
}

int ProcessLog::writeNow(int level, const std::string& text)
{
    // A higher number is less important: with threshold 2, level 2 is written and level 3 returns
    // 1.
    if (level > static_cast<int>(m_level.load(std::memory_order_relaxed))) {
        return 1;
    }
    std::string safe = logtext::prepareMessage(text);
    std::lock_guard<std::mutex> lock(m_mutex);
    // Checked again under the mutex, since another thread's failed write may have closed the log
    // after log() looked.
    if (!m_started.load(std::memory_order_relaxed) || !m_file) {
        return 2;
    }
    if (!m_file->write(level, safe)) {
        // The file could not be reopened after a rotation: the next message
        // starts the log again.
        m_file.reset();
        // With the maximum, no level lies above this bound until start() puts the real threshold
        // back.
        formatted_log_t::s_writtenUpTo.store(std::numeric_limits<int>::max(), std::memory_order_release);
        m_started.store(false, std::memory_order_release);
    }
    return 2;
}

void ProcessLog::setLevel(unsigned char level)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Kept even before the start, when m_level stays untouched; start() then applies it.
    m_setLevel.store(level, std::memory_order_relaxed);
    if (m_started.load(std::memory_order_acquire)) {
        m_level.store(level, std::memory_order_relaxed);
        formatted_log_t::s_writtenUpTo.store(level, std::memory_order_release);
    }
}

int ProcessLog::levelInForce()
{
    if (!m_started.load(std::memory_order_acquire) && !start()) {
        // The log could not be opened, so the answer is the level that a successful start would
        // use.
        const int set = m_setLevel.load(std::memory_order_relaxed);
        return set >= 0 ? set : static_cast<int>(settingsFromConfiguration().level);
    }
    return m_level.load(std::memory_order_relaxed);
}

void ProcessLog::flush()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_file && m_file->settings().cacheMode != 0) {
        m_file->flushAndWriteThrough();
    }
}

} // namespace utils
