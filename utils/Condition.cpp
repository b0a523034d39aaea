#include "utils/Condition.h"

#include "utils/Mutex.h"

#include <boost/date_time/posix_time/posix_time_types.hpp>
#include <boost/thread/condition_variable.hpp>
#include <boost/thread/locks.hpp>
#include <boost/thread/recursive_mutex.hpp>
#include <boost/thread/thread_time.hpp>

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
    // The deadline is fixed once; a spurious wake-up before it waits on to the
    // same deadline inside the library.
    const boost::system_time deadline = boost::get_system_time() + boost::posix_time::seconds(seconds);
    return m_condition->timed_wait(*lock->getLock(), deadline);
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
