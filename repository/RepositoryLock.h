#pragma once

// The repository lock and its scoped holds, logged as every operation's
// acquisition and release is.
//
// The lock is a reader-writer lock (RepositoryMutex.h): a read answered from
// a clean cache entry holds it shared, so such reads run side by side;
// everything that changes the cache holds it alone. Readers hold it for a
// lookup and a copy, so a waiting writer finds a moment without them at once.

#include "repository/RepositoryMutex.h"
#include "utils/Logger.h"

namespace repository {

namespace detail {

inline void logAcquired(const char* operation)
{
    utils::formatted_log_t(utils::DEBUG, " [%1%] %2% ") % operation % "Acquiring lock: successful";
}

inline void logReleased(const char* operation)
{
    utils::formatted_log_t(utils::DEBUG, " [%1%] %2% ") % operation % "Releasing lock: successful";
}

} // namespace detail

// The lock held alone.
class RepositoryLock {
public:
    RepositoryLock(RepositoryMutex& mutex, const char* operation) : m_mutex(mutex), m_operation(operation)
    {
        m_mutex.lock();
        detail::logAcquired(m_operation);
    }
    ~RepositoryLock()
    {
        detail::logReleased(m_operation);
        m_mutex.unlock();
    }
    RepositoryLock(const RepositoryLock&) = delete;
    RepositoryLock& operator=(const RepositoryLock&) = delete;

private:
    RepositoryMutex& m_mutex;
    const char* m_operation;
};

// The lock held shared, for reads that change nothing.
class RepositoryReadLock {
public:
    RepositoryReadLock(RepositoryMutex& mutex, const char* operation) : m_mutex(mutex), m_operation(operation)
    {
        m_mutex.lock_shared();
        detail::logAcquired(m_operation);
    }
    ~RepositoryReadLock()
    {
        detail::logReleased(m_operation);
        m_mutex.unlock_shared();
    }
    RepositoryReadLock(const RepositoryReadLock&) = delete;
    RepositoryReadLock& operator=(const RepositoryReadLock&) = delete;

private:
    RepositoryMutex& m_mutex;
    const char* m_operation;
};

} // namespace repository
