/*
 * Hands queued events to registered callbacks from one worker thread. enqueue() and
 * enqueueForEdition() add to the queue and wake run(), which takes events in order, looks up the
 * registration at delivery time and makes the call with m_mutex released. That mutex guards the
 * shared state; m_wake signals new work, a hold change or a stop, and m_idle signals progress to
 * waitIdle() and unregisterEdition(). Events that arrive before start() are dropped.
 */
#include "simulator/core/EventDelivery.h"

#include "simulator/core/records/RecordBuilders.h"

#include <chrono>
#include <cstring>

namespace drovexsim {

namespace {
// How long unregistering waits for a running callback. The caller may hold a
// lock that the callback waits for, so the wait must end.
constexpr auto kCallbackWait = std::chrono::seconds(2);
} // namespace

EventDelivery::~EventDelivery()
{
    stop();
}

void EventDelivery::start()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_running) {
        return;
    }
    m_stop = false;
    m_running = true;
    m_thread = std::thread([this] { run(); });
}

void EventDelivery::stop()
{
    std::thread worker;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_running) {
            return;
        }
        m_stop = true;
        m_held = false;
        m_queue.clear();
        // The thread object is taken out so that the join below runs without m_mutex, which the
        // worker needs to leave run().
        worker = std::move(m_thread);
    }
    m_wake.notify_all();
    if (worker.joinable()) {
        if (worker.get_id() == std::this_thread::get_id()) {
            worker.detach(); // stopped from inside a callback
        } else {
            worker.join();
        }
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    // Cleared only now, so a start() during the join does nothing and cannot reset m_stop before
    // the worker has seen it.
    m_running = false;
    m_idle.notify_all();
}

void EventDelivery::registerController(Edition edition, std::uint32_t ctrlId,
                                       const drovex::AenRegistrationEntry& entry,
                                       drovex::AenEventFunction callback)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_registrations[ctrlId] = Registration{edition, entry, callback};
}

void EventDelivery::unregisterEdition(Edition edition)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (auto it = m_registrations.begin(); it != m_registrations.end();) {
        it = it->second.edition == edition ? m_registrations.erase(it) : std::next(it);
    }
    // Queued events no longer find the erased registrations, so only a callback already running
    // has to be waited for. The wait releases m_mutex, which run() needs to clear m_inCallback.
    m_idle.wait_for(lock, kCallbackWait, [&] { return !(m_inCallback && m_callbackEdition == edition); });
}

void EventDelivery::clearRegistrations()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_registrations.clear();
}

bool EventDelivery::isRegistered(std::uint32_t ctrlId) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_registrations.count(ctrlId) != 0;
}

void EventDelivery::enqueue(std::uint32_t ctrlId, const drovex::EventDetail& detail)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_running) {
            return;
        }
        m_queue.push_back(Queued{ctrlId, detail, false, Edition::Main});
    }
    m_wake.notify_one();
}

void EventDelivery::enqueueForEdition(Edition edition, std::uint32_t ctrlId,
                                      const drovex::EventDetail& detail)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_running) {
            return;
        }
        m_queue.push_back(Queued{ctrlId, detail, true, edition});
    }
    m_wake.notify_one();
}

const EventDelivery::Registration* EventDelivery::registrationFor(const Queued& item) const
{
    auto reg = m_registrations.find(item.ctrlId);
    if (reg != m_registrations.end()) {
        // With firstSequence 100, event 99 is dropped and event 100 goes on; one from
        // enqueueForEdition() passes with either number.
        bool fresh = item.detail.sequence >= reg->second.entry.firstSequence || item.anyOfEdition;
        return fresh ? &reg->second : nullptr;
    }
    if (item.anyOfEdition) {
        // The map is ordered by controller id, so the edition's lowest id is taken.
        for (const auto& r : m_registrations) {
            if (r.second.edition == item.edition) {
                return &r.second;
            }
        }
    }
    return nullptr;
}

bool EventDelivery::waitIdle(unsigned timeoutMs)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // A held queue with events in it is not idle, so the wait times out unless the hold ends; a
    // stopped delivery counts as idle.
    return m_idle.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                           [&] { return !m_running || (m_queue.empty() && !m_inCallback); });
}

void EventDelivery::holdEvents(bool held)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_held = held;
    }
    m_wake.notify_all();
}

std::uint64_t EventDelivery::delivered() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_delivered;
}

void EventDelivery::run()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        // A stop ends the wait even while events are held.
        m_wake.wait(lock, [&] { return m_stop || (!m_held && !m_queue.empty()); });
        if (m_stop) {
            return;
        }
        Queued item = m_queue.front();
        m_queue.pop_front();
        const Registration* reg = registrationFor(item);
        if (reg != nullptr && reg->callback != nullptr && eventPassesFilter(item.detail, reg->entry.filter)) {
            drovex::EventNotice notice;
            std::memset(&notice, 0, sizeof(notice));
            notice.ctrlId = item.ctrlId;
            notice.detail = item.detail;
            // reg points into m_registrations, whose entry may be erased once the mutex is
            // released, so the callback and its edition are copied first.
            drovex::AenEventFunction callback = reg->callback;
            m_inCallback = true;
            m_callbackEdition = reg->edition;
            lock.unlock();
            callback(&notice);
            lock.lock();
            m_inCallback = false;
            ++m_delivered;
        }
        // Also signalled for an event that was filtered out or had no registration, since
        // waitIdle() may be waiting for just that one to leave the queue.
        m_idle.notify_all();
    }
}

} // namespace drovexsim
