// The monotonic clock of the timed wait comes from the chrono headers alone.
#define BOOST_CHRONO_HEADER_ONLY
#include "utils/Condition.h"

#include "utils/Mutex.h"

#include <boost/chrono/duration.hpp>
#include <boost/thread/condition_variable.hpp>
#include <boost/thread/locks.hpp>
#include <boost/thread/recursive_mutex.hpp>

namespace utils {

Condition::Condition() : m_condition(new boost::condition_variable_any) {}

Condition::~Condition()
{
    delete m_condition;
}

void Condition::wait(Lock* lock)
{
    m_condition->wait(*lock->getLock());
}

bool Condition::timed_wait(Lock* lock, int seconds)
{
    if (seconds < 1) {
        return false;
    }
    // Measured on the monotonic clock: setting the system clock neither
    // shortens nor stretches the wait.
    return m_condition->wait_for(*lock->getLock(), boost::chrono::seconds(seconds)) ==
           boost::cv_status::no_timeout;
}

void Condition::notifyOne()
{
    m_condition->notify_one();
}

void Condition::notifyAll()
{
    m_condition->notify_all();
}

} // namespace utils
