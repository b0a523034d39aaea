/*
 * Keeps a chain of deadline scopes for each thread: the constructor remembers the scope it
 * replaces and the destructor puts that one back, so scopes must end in reverse order, on their
 * own thread.
 */
#include "utils/LogonDeadline.h"

namespace utils {

namespace {

thread_local LogonDeadline* t_innermost = nullptr;

} // namespace

LogonDeadline::LogonDeadline(Clock::time_point at) : m_at(at), m_outer(t_innermost)
{
    t_innermost = this;
}

LogonDeadline::~LogonDeadline()
{
    t_innermost = m_outer;
}

const LogonDeadline* LogonDeadline::innermost()
{
    return t_innermost;
}

LogonDeadline::Clock::time_point LogonDeadline::current()
{
    return t_innermost != nullptr ? t_innermost->m_at : Clock::time_point::max();
}

void LogonDeadline::noteUndecided()
{
    if (t_innermost != nullptr) {
        t_innermost->m_undecided = true;
    }
}

} // namespace utils
