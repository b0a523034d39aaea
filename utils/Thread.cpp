#include "utils/Thread.h"

#include "utils/Contained.h"
#include "utils/LogText.h"
#include "utils/Logger.h"

#include <boost/thread/thread.hpp>

#include <chrono>
#include <thread>

namespace utils {

std::atomic<std::uint32_t> Thread::m_thread_count{0};

Thread::Thread(const std::string& name, void (*function)(void*), void* argument)
    : m_thread(nullptr), m_name(name), m_identity(0)
{
    start([function, argument] { function(argument); });
}

Thread::Thread(const std::string& name, void (*function)()) : m_thread(nullptr), m_name(name), m_identity(0)
{
    start(std::function<void()>(function));
}

void Thread::start(std::function<void()> function)
{
    // boost::thread raises boost::thread_resource_error when no thread can be
    // made. An exception that leaves the body ends the thread, never the
    // process; owners that must see it catch it themselves.
    m_thread = new boost::thread(
        [body = std::move(function)] { runContained(body, "a thread ended with an exception"); });
    m_identity = static_cast<unsigned long>(m_thread->native_handle());
    ++m_thread_count;
}

Thread::~Thread()
{
    if (m_thread != nullptr && m_thread->joinable()) {
        m_thread->detach();
    }
    delete m_thread;
}

void Thread::join()
{
    formatted_log_t(DEBUG, "waiting for child thread (name:'%1%') to join") % m_name;
    m_thread->join();
    formatted_log_t(DEBUG, "thread (name:'%1%') join complete") % m_name;
    --m_thread_count;
}

std::uint32_t Thread::get_active_thread_count()
{
    return m_thread_count.load();
}

std::string Thread::get_id()
{
    // The same text the log lines carry.
    return logtext::threadId();
}

void Thread::sleep(int seconds)
{
    if (seconds > 0) {
        std::this_thread::sleep_for(std::chrono::seconds(seconds));
    }
}

bool Thread::operator==(const Thread& other) const
{
    return m_identity == other.m_identity && m_name == other.m_name;
}

bool Thread::operator!=(const Thread& other) const
{
    return !(*this == other);
}

} // namespace utils
