#pragma once

// Gives the allocator's free pages back to the system at a steady pace while
// the server runs. Each thread allocates from one of many arenas, and a
// document is built of thousands of small blocks, so the pages of every arena
// stay resident at the highest use they ever had, even where every block on
// them has been freed; the resident size then creeps up under load and stays
// there when the load is gone. A trim returns those pages (the blocks in use
// stay where they are).

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace service {

class MemoryTrimmer {
public:
    static constexpr std::chrono::seconds DEFAULT_PERIOD{10};

    // Runs <trim> every <period> on a thread of its own, from the first period
    // on; the default trim gives back every arena's free pages.
    explicit MemoryTrimmer(std::chrono::milliseconds period = DEFAULT_PERIOD,
                           std::function<void()> trim = trimAllArenas);
    // Stops at once, also in the middle of a period, and waits for the thread.
    ~MemoryTrimmer();
    MemoryTrimmer(const MemoryTrimmer&) = delete;
    MemoryTrimmer& operator=(const MemoryTrimmer&) = delete;

    static void trimAllArenas();

private:
    void run();

    const std::chrono::milliseconds m_period;
    const std::function<void()> m_trim;
    std::mutex m_mutex;
    std::condition_variable m_stopped;
    bool m_stop = false;
    std::thread m_thread;
};

} // namespace service
