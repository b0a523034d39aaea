#include "service/MemoryTrimmer.h"

#include <malloc.h>

#include <utility>

namespace service {

MemoryTrimmer::MemoryTrimmer(std::chrono::milliseconds period, std::function<void()> trim)
    : m_period(period), m_trim(std::move(trim)), m_thread([this] { run(); })
{
}

MemoryTrimmer::~MemoryTrimmer()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_stopped.notify_all();
    m_thread.join();
}

void MemoryTrimmer::trimAllArenas()
{
    // Keeps no pad at the top of the heap; walks every arena, one lock at a time.
    ::malloc_trim(0);
}

void MemoryTrimmer::run()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_stopped.wait_for(lock, m_period, [this] { return m_stop; })) {
        lock.unlock();
        m_trim();
        lock.lock();
    }
}

} // namespace service
