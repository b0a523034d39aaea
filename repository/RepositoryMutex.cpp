#include "repository/RepositoryMutex.h"

namespace repository {

// Every access below is sequentially consistent: a reader counts itself in
// and then looks for a writer, a writer raises its flag and then looks for
// readers, so at least one of the two sees the other.

RepositoryMutex::Slot& RepositoryMutex::slotOf(std::array<Slot, kSlots>& slots)
{
    static std::atomic<std::size_t> next{0};
    thread_local const std::size_t mine = next.fetch_add(1, std::memory_order_relaxed) % kSlots;
    return slots[mine];
}

bool RepositoryMutex::readersIn() const
{
    for (const Slot& slot : m_slots) {
        if (slot.readers.load() != 0) {
            return true;
        }
    }
    return false;
}

void RepositoryMutex::leave(Slot& slot)
{
    if (slot.readers.fetch_sub(1) == 1 && m_writerWaits.load()) {
        std::lock_guard<std::mutex> guard(m_wait);
        m_readersGone.notify_all();
    }
}

void RepositoryMutex::lock_shared()
{
    Slot& slot = slotOf(m_slots);
    for (;;) {
        slot.readers.fetch_add(1);
        if (!m_writing.load()) {
            return;
        }
        // A writer holds the lock or is looking: step back until it is done.
        leave(slot);
        std::unique_lock<std::mutex> wait(m_wait);
        m_writerGone.wait(wait, [this] { return !m_writing.load(); });
    }
}

void RepositoryMutex::unlock_shared()
{
    leave(slotOf(m_slots));
}

void RepositoryMutex::lock()
{
    m_writers.lock();
    std::unique_lock<std::mutex> wait(m_wait);
    for (;;) {
        m_writing.store(true);
        if (!readersIn()) {
            return;
        }
        // Readers are in: let those that stepped back go on, and try again
        // once none is left.
        m_writing.store(false);
        m_writerGone.notify_all();
        m_writerWaits.store(true);
        m_readersGone.wait(wait, [this] { return !readersIn(); });
        m_writerWaits.store(false);
    }
}

void RepositoryMutex::unlock()
{
    {
        std::lock_guard<std::mutex> guard(m_wait);
        m_writing.store(false);
        m_writerGone.notify_all();
    }
    m_writers.unlock();
}

} // namespace repository
