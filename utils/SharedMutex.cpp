/*
 * Puts boost's reader-writer mutex behind pointers, so that the header needs only forward
 * declarations. Both lock classes get their boost lock from acquire and keep its outcome for
 * is_locked; deleting that lock in the destructor releases the mutex if it was held.
 */
#include "utils/SharedMutex.h"

#include "utils/Logger.h"

#include <boost/thread/locks.hpp>
#include <boost/thread/shared_mutex.hpp>

namespace utils {

namespace {

// Binds a scoped lock of type L to the mutex, blocking or with one attempt.
template <class L> L* acquire(boost::shared_mutex& mutex, bool tryLock, bool& held)
{
    if (tryLock) {
        // defer_lock binds without locking. After a failed try_lock the object still exists, and
        // its deletion unlocks nothing.
        L* lock = new L(mutex, boost::defer_lock);
        held = lock->try_lock();
        return lock;
    }
    L* lock = new L(mutex);
    held = true;
    return lock;
}

} // namespace

SharedMutex::SharedMutex() : m_mutex(new boost::shared_mutex) {}

SharedMutex::~SharedMutex()
{
    // Locks refer to this mutex, so they must be destroyed before it.
    delete m_mutex;
}

UniqueLock_SMutex::UniqueLock_SMutex(SharedMutex* mutex, bool tryLock) : m_lock(nullptr), m_held(false)
{
    if (mutex != nullptr) {
        m_lock = acquire<boost::unique_lock<boost::shared_mutex>>(*mutex->getSharedMutex(), tryLock, m_held);
    }
}

UniqueLock_SMutex::~UniqueLock_SMutex()
{
    if (m_lock != nullptr) {
        delete m_lock;
        formatted_log_t(DEBUG, "UniqueLock destroyed");
    }
}

SharedLock_SMutex::SharedLock_SMutex(SharedMutex* mutex, bool tryLock) : m_lock(nullptr), m_held(false)
{
    if (mutex != nullptr) {
        m_lock = acquire<boost::shared_lock<boost::shared_mutex>>(*mutex->getSharedMutex(), tryLock, m_held);
    }
}

SharedLock_SMutex::~SharedLock_SMutex()
{
    if (m_lock != nullptr) {
        delete m_lock;
        formatted_log_t(DEBUG, "SharedLock destroyed");
    }
}

} // namespace utils
