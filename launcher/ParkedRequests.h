#pragma once

// The requests that wait parked (http/RequestParking.h): each holds its
// command and its connection, no thread. One thread of their own, started
// with the first park, resumes a request when its channel is woken, when its
// deadline comes or, once, when the stop begins, and then sends its answer,
// parks it again or hands it to `runAgain` (which runs it on a request
// thread). Resumes run one after another on that thread: they do short work.
//
// The stop: `stop` resumes every request parked then (Wake::Stop) and every
// one parked later as it comes; `waitUntilEmpty` waits until none is parked
// or being resumed. A request parked again after its stop resume waits for
// its own deadline or wake-up. The thread ends with the object.

#include "http/RequestParking.h"

#include "hubrex_export.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace utils {
class Thread;
}

namespace launcher {

class HUBREX_EXPORT ParkedRequests : public http::RequestParking {
public:
    // A parked request as the web front keeps it.
    class HUBREX_EXPORT Request {
    public:
        virtual ~Request();
        // Sends the answer its command holds; the request is deleted next
        // (which gives its connection back).
        virtual void answer() = 0;
    };
    // Takes a request that is to run again; the callee owns it.
    using RunAgain = std::function<void(std::unique_ptr<Request>)>;

    explicit ParkedRequests(RunAgain runAgain);
    // Ends the thread; requests still parked are deleted unanswered.
    ~ParkedRequests() override;
    ParkedRequests(const ParkedRequests&) = delete;
    ParkedRequests& operator=(const ParkedRequests&) = delete;

    // Keeps the request until its parking resumes it; its answer is sent at
    // once when no thread can be made for it.
    void park(std::unique_ptr<Request> request, Parked parked);

    void wake(const std::string& channel) override;
    std::uint64_t wakes(const std::string& channel) override;

    void stop();
    // True once nothing is parked or being resumed; false when `bound` passed first.
    bool waitUntilEmpty(std::chrono::milliseconds bound);
    // Parked requests, those being resumed included.
    std::size_t count();

private:
    struct Entry {
        std::unique_ptr<Request> request;
        Parked parked;
        bool stopSent = false;
    };

    void run();
    // Under the mutex: the wake count of the channel.
    std::uint64_t wakesOf(const std::string& channel) const;
    // Resumes one entry without the mutex; true when it is parked again.
    bool resume(Entry& entry, Wake why);

    RunAgain m_runAgain;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::list<Entry> m_entries;
    std::map<std::string, std::uint64_t> m_wakes;
    std::size_t m_resuming = 0;
    bool m_stopping = false;
    bool m_ending = false;
    std::unique_ptr<utils::Thread> m_thread;
};

} // namespace launcher
