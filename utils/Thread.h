#pragma once

// A named thread that starts running when the object is built. Destroying the
// object leaves an unjoined thread running detached.

#include "utility_export.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>

namespace boost {
class thread;
} // namespace boost

namespace utils {

class UTILITY_EXPORT Thread {
public:
    Thread(const std::string& name, void (*function)(void*), void* argument);
    Thread(const std::string& name, void (*function)());
    // Any function object without argument (lambdas included).
    template <class Function>
    Thread(const std::string& name, Function function) : m_thread(nullptr), m_name(name), m_identity(0)
    {
        start(std::function<void()>(std::move(function)));
    }
    virtual ~Thread();
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // Waits until the thread has ended and counts it out of the active count.
    void join();

    // Threads constructed minus joins completed; an unjoined thread stays counted.
    static std::uint32_t get_active_thread_count();
    // The calling thread's Linux thread id in lower-case hexadecimal ("1a2c").
    static std::string get_id();
    // Suspends the calling thread for whole seconds.
    static void sleep(int seconds);

    bool operator==(const Thread& other) const;
    bool operator!=(const Thread& other) const;

private:
    void start(std::function<void()> function);

    boost::thread* m_thread;
    std::string m_name;
    // The thread's identity, kept after a join or detach.
    unsigned long m_identity;
    static std::atomic<std::uint32_t> m_thread_count;
};

} // namespace utils
