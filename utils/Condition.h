#pragma once

// A condition variable waited on with a held utils::Lock. Waiters test their
// predicate again after every return: wake-ups without a notification happen.

#include "utility_export.h"

namespace boost {
class condition_variable_any;
} // namespace boost

namespace utils {

class Lock;

class UTILITY_EXPORT Condition {
public:
    Condition();
    virtual ~Condition();
    Condition(const Condition&) = delete;
    Condition& operator=(const Condition&) = delete;

    // Releases the lock's mutex while waiting and holds it again on return.
    void wait(Lock* lock);
    // Waits until notified or until the given seconds have passed: true when
    // woken before the deadline, false on time-out. Below 1 second it returns
    // false at once without releasing the mutex.
    bool timed_wait(Lock* lock, int seconds);
    void notifyOne();
    void notifyAll();

private:
    boost::condition_variable_any* m_condition;
};

} // namespace utils
