/*
 * Runs a callback on a worker thread after each full period until stop() wakes and joins it. A
 * second start() while a worker exists does nothing.
 */
#include "simulator/core/Ticker.h"

#include <chrono>

namespace drovexsim {

void Ticker::start(unsigned periodMs)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (periodMs == 0 || m_thread.joinable()) {
        return;
    }
    m_stop = false;
    m_thread = std::thread([this, periodMs] {
        std::unique_lock<std::mutex> lk(m_mutex);
        while (!m_wake.wait_for(lk, std::chrono::milliseconds(periodMs), [this] { return m_stop; })) {
            // The callback runs unlocked, so stop() can set the flag meanwhile.
            lk.unlock();
            m_onTick();
            lk.lock();
        }
    });
}

void Ticker::stop()
{
    std::thread worker;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
        worker = std::move(m_thread);
    }
    // Joining under the lock would deadlock, because the worker needs it to finish waiting.
    m_wake.notify_all();
    if (worker.joinable()) {
        worker.join();
    }
}

} // namespace drovexsim
