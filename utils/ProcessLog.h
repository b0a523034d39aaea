#pragma once

// The process's one log: started by the first message from the settings of
// utils::Preferences, serialised by a process-local mutex. A buffered log
// is flushed at least once a second by a thread of its own, which ends when
// the process exits.

#include "utils/LogFile.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace utils {

class ProcessLog {
public:
    static ProcessLog& instance();

    // Writes a message (already rendered, not yet cut or made safe).
    // Returns 1 when the level filters it out, 2 otherwise.
    int log(int level, const std::string& text);

    // True once started when the configured level filters `level` out.
    bool filtersOut(int level) const
    {
        return m_started.load(std::memory_order_acquire) &&
               level > static_cast<int>(m_level.load(std::memory_order_relaxed));
    }
    // The configured level; 0 until started.
    unsigned char level() const { return m_level.load(std::memory_order_relaxed); }
    // Flushes a buffered file and writes every later line through.
    void flush();
    // Makes `level` the threshold from now on, in place of the configured
    // one, also when the log starts again after a failed rotation.
    void setLevel(unsigned char level);
    // The threshold that filters the lines: the log is started to read it.
    int levelInForce();

private:
    ProcessLog() = default;
    bool start();
    void writeHeldBack();
    int writeNow(int level, const std::string& text);
    // Starts the flushing thread once; the caller holds m_mutex.
    void startFlusher();
    void flushEverySecond();
    static void stopFlusher();

    mutable std::mutex m_mutex;
    std::atomic<bool> m_started{false};
    std::atomic<unsigned char> m_level{0};
    // The threshold set in place of the configured one; -1 when none is.
    std::atomic<int> m_setLevel{-1};
    std::unique_ptr<LogFile> m_file;

    std::thread m_flusher;
    int m_flusherProcess = 0; // the process that started the thread
    std::mutex m_flusherMutex;
    std::condition_variable m_flusherWake;
    bool m_flusherStopping = false;
};

} // namespace utils
