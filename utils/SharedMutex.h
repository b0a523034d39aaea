#pragma once

// A reader-writer mutex with its scoped writer (UniqueLock_SMutex) and
// reader (SharedLock_SMutex) locks: many readers or one writer.

#include "utility_export.h"

namespace boost {
class shared_mutex;
template <typename Mutex> class unique_lock;
template <typename Mutex> class shared_lock;
} // namespace boost

namespace utils {

class UniqueLock_SMutex;
class SharedLock_SMutex;

class UTILITY_EXPORT SharedMutex {
public:
    SharedMutex();
    virtual ~SharedMutex();
    SharedMutex(const SharedMutex&) = delete;
    SharedMutex& operator=(const SharedMutex&) = delete;

private:
    friend class UniqueLock_SMutex;
    friend class SharedLock_SMutex;
    boost::shared_mutex* getSharedMutex() const { return m_mutex; }

    boost::shared_mutex* m_mutex;
};

// Exclusive (writer) lock; a null mutex locks nothing, tryLock makes one attempt.
class UTILITY_EXPORT UniqueLock_SMutex {
public:
    UniqueLock_SMutex(SharedMutex* mutex, bool tryLock);
    virtual ~UniqueLock_SMutex();
    UniqueLock_SMutex(const UniqueLock_SMutex&) = delete;
    UniqueLock_SMutex& operator=(const UniqueLock_SMutex&) = delete;

    bool is_locked() const { return m_held; }

private:
    boost::unique_lock<boost::shared_mutex>* getLock() const { return m_lock; }

    boost::unique_lock<boost::shared_mutex>* m_lock;
    bool m_held;
};

// Shared (reader) lock; a null mutex locks nothing, tryLock makes one attempt.
class UTILITY_EXPORT SharedLock_SMutex {
public:
    SharedLock_SMutex(SharedMutex* mutex, bool tryLock);
    virtual ~SharedLock_SMutex();
    SharedLock_SMutex(const SharedLock_SMutex&) = delete;
    SharedLock_SMutex& operator=(const SharedLock_SMutex&) = delete;

    bool is_locked() const { return m_held; }

private:
    boost::shared_lock<boost::shared_mutex>* getLock() const { return m_lock; }

    boost::shared_lock<boost::shared_mutex>* m_lock;
    bool m_held;
};

} // namespace utils
