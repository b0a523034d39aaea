#pragma once

// The reader-writer lock of the repository's cache and of its broker list.
//
// Nearly every request reads many cache entries, each under the lock held
// shared, from as many threads as there are cores; a writer (an event, a
// cache miss, a server added) comes seldom. A single reader count would be written by every
// read on every core, so each reader counts itself in a slot of its own
// thread, on its own cache line, and only a writer looks at them all.
//
// Readers are preferred: a reader waits only for a writer that
// holds the lock, never for one that waits for it. A writer that finds
// readers in steps back and tries again when they are gone. A thread never
// takes the lock again while it holds it. The member names are those of a
// standard shared mutex, so std::shared_lock and std::unique_lock hold it.

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>

namespace repository {

class RepositoryMutex {
public:
    RepositoryMutex() = default;
    RepositoryMutex(const RepositoryMutex&) = delete;
    RepositoryMutex& operator=(const RepositoryMutex&) = delete;

    void lock();
    void unlock();
    void lock_shared();
    void unlock_shared();

private:
    static constexpr std::size_t kSlots = 32;
    struct alignas(64) Slot {
        std::atomic<uint32_t> readers{0};
    };

    static Slot& slotOf(std::array<Slot, kSlots>& slots);
    bool readersIn() const;
    void leave(Slot& slot);

    std::array<Slot, kSlots> m_slots{};
    // Set while a writer holds the lock or looks whether readers are in.
    alignas(64) std::atomic<bool> m_writing{false};
    // Set while a writer sleeps until the readers are gone.
    std::atomic<bool> m_writerWaits{false};
    std::mutex m_writers; // one writer at a time
    std::mutex m_wait;    // guards the two waits below
    std::condition_variable m_readersGone;
    std::condition_variable m_writerGone;
};

} // namespace repository
