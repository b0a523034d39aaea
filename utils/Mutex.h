#pragma once

// A recursive mutex and its scoped lock. The same thread may lock a Mutex
// again through a second Lock; it is free once every Lock has gone.
//
//     utils::Lock lock(&m_mutex, false);   // blocks until held
//     utils::Lock attempt(&m_mutex, true); // one try; see is_locked()

#include "utility_export.h"

namespace boost {
class recursive_mutex;
template <typename Mutex> class unique_lock;
} // namespace boost

namespace utils {

class Lock;
class Condition;

class UTILITY_EXPORT Mutex {
public:
    Mutex();
    virtual ~Mutex();
    Mutex(const Mutex&) = delete;
    Mutex& operator=(const Mutex&) = delete;

private:
    friend class Lock;
    boost::recursive_mutex* getMutex() const { return m_mutex; }

    boost::recursive_mutex* m_mutex;
};

class UTILITY_EXPORT Lock {
public:
    // A null mutex locks nothing. With tryLock set, one attempt is made
    // without waiting and is_locked() tells whether it succeeded.
    Lock(Mutex* mutex, bool tryLock);
    virtual ~Lock();
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

    bool is_locked() const { return m_held; }

private:
    friend class Condition;
    boost::unique_lock<boost::recursive_mutex>* getLock() const { return m_lock; }

    boost::unique_lock<boost::recursive_mutex>* m_lock;
    bool m_held;
};

} // namespace utils
