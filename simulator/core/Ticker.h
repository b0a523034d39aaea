#pragma once

// Calls a function every period from a thread of its own.

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace drovexsim {

class Ticker {
public:
    explicit Ticker(std::function<void()> onTick) : m_onTick(std::move(onTick)) {}
    ~Ticker() { stop(); }
    Ticker(const Ticker&) = delete;
    Ticker& operator=(const Ticker&) = delete;

    // A period of 0 starts nothing.
    void start(unsigned periodMs);
    void stop();

private:
    std::function<void()> m_onTick;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;
    std::thread m_thread;
};

} // namespace drovexsim
