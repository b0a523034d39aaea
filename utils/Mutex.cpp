/*
 * Wraps a boost recursive mutex on the heap, with a scoped Lock that takes it on construction, by
 * waiting or by one try, and gives it back on destruction.
 */
#include "utils/Mutex.h"

#include <boost/thread/locks.hpp>
#include <boost/thread/recursive_mutex.hpp>

namespace utils {

Mutex::Mutex() : m_mutex(new boost::recursive_mutex) {}

Mutex::~Mutex()
{
    delete m_mutex;
}

Lock::Lock(Mutex* mutex, bool tryLock) : m_lock(nullptr), m_held(false)
{
    if (mutex == nullptr) {
        return;
    }
    if (tryLock) {
        m_lock = new boost::unique_lock<boost::recursive_mutex>(*mutex->getMutex(), boost::defer_lock);
        // After a failed try m_lock is still set; only m_held tells.
        m_held = m_lock->try_lock();
    } else {
        m_lock = new boost::unique_lock<boost::recursive_mutex>(*mutex->getMutex());
        m_held = true;
    }
}

Lock::~Lock()
{
    // The scoped lock releases the mutex when it holds it.
    delete m_lock;
}

} // namespace utils
